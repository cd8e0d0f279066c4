// Coprocessor 0, for assembly: the registers (all select 0) and the fields that the loader sets.
#pragma once

#define CP0_COUNT $9
#define CP0_COMPARE $11
#define CP0_STATUS $12
#define CP0_CAUSE $13
#define CP0_CONFIG $16
#define CP0_WATCHLO $18
#define CP0_WATCHHI $19

#define STATUS_CU0 (1 << 28)
#define STATUS_MODE_BITS 5  // IE, EXL, ERL and KSU, from bit 0 up

#define CONFIG_K0_BITS 3        // from bit 0 up
#define CONFIG_K0_WRITE_BACK 3  // kseg0 is cacheable, non-coherent, write-back
