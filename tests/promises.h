#pragma once

#include "tools/support.h"

// Boots the host's loader on `stream`, which may hold anything from a whole header up. It must end
// in a hand-off or a halt, each with its text, and touch nothing outside the memory plan. Returns
// the promise that it broke, or "".
std::string broken_promise(ByteView stream);
