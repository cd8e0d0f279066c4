// From the bootloader to C++, in three stages:
//
//   - Take over the CPU: no interrupts, no leftover watchpoints, kseg0 cached.
//   - Get out of the kernel's way: move up to stub_link_base, if we were loaded anywhere else.
//   - Give boot_main what compiled code takes for granted, a clean .bss and a stack.
//
// All of this runs wherever the bootloader put us, with no stack: it may branch, but not call or
// jump until the end. a0-a3 belong to the kernel; only t0-t3, ra and sp are written.

#include "cp0.h"
#include "loader/memory_plan.h"
#include "platform/cache.h"

#define relocation_delta $t0

// The caller of a function owes it room to save a0-a3.
argument_area_size = 16

    .set noreorder  // Delay slots are filled by hand, and indented.
    .set noat

// The same pass as boot_main's, for a range of one or more whole lines. Advances `line`.
.macro writeback_invalidate_lines line, end
1:  cache   hit_writeback_inv_d, 0(\line)
    cache   hit_invalidate_i, 0(\line)
    addiu   \line, cache_line_size
    bne     \line, \end, 1b
     nop
.endm

    .section .entry, "ax", @progbits
    .balign 4
    .globl  startup
    .type   startup, @function
startup:
    // No watchpoint or pending software interrupt of the bootloader's may fire later.
    mtc0    $zero, CP0_WATCHLO
    mtc0    $zero, CP0_WATCHHI
    mtc0    $zero, CP0_CAUSE

    // Kernel mode with interrupts off, from here to the hand-off.
    mfc0    $t0, CP0_STATUS
    li      $t1, STATUS_CU0
    or      $t0, $t1
    ins     $t0, $zero, 0, STATUS_MODE_BITS
    mtc0    $t0, CP0_STATUS
    ehb

    mfc0    $t0, CP0_CONFIG
    ins     $t0, $zero, 0, CONFIG_K0_BITS
    ori     $t0, CONFIG_K0_WRITE_BACK
    mtc0    $t0, CP0_CONFIG

    mtc0    $zero, CP0_COUNT
    mtc0    $zero, CP0_COMPARE
    ehb                                 // Also for Config, ahead of the first load.

    // The branch leaves the run address of .Lhere in ra.
    bal     .Lhere
     lui    $t1, %hi(.Lhere)
.Lhere:
    addiu   $t1, %lo(.Lhere)
    subu    relocation_delta, $ra, $t1
    la      $t3, globals_start
    beqz    relocation_delta, .Lin_place
     nop

    li      $t2, stub_link_base
    addu    $t0, $t2, relocation_delta
.Lcopy:
    lw      $t1, 0($t0)
    addiu   $t0, 4
    addiu   $t2, 4
    bne     $t2, $t3, .Lcopy
     sw     $t1, -4($t2)

    // The copy sits in the data cache, which instruction fetch does not see, and the instruction
    // cache may hold stale lines for its addresses.
    li      $t2, stub_link_base
    writeback_invalidate_lines $t2, $t3
    sync                                // The write-backs must reach RAM before the first fetch.

.Lin_place:
    addiu   $t2, $t3, globals_size
.Lzero:
    addiu   $t3, 4
    bne     $t3, $t2, .Lzero
     sw     $zero, -4($t3)

    // Through a register, because j would keep the top four bits of the run address.
    la      $sp, boot_stack_top - argument_area_size
    la      $t0, boot_main
    jr      $t0
     nop
    .size   startup, . - startup
