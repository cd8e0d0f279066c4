// Newer releases of the LZMA SDK include this header, though their decoder uses nothing from it.
#pragma once
