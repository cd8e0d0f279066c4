// A kernel may rely on a0-a3 and nothing else, so it brings its own stack.
    .section .entry, "ax", @progbits
    .globl  entry
entry:
    la      $sp, stack_top - 16
    j       sample_main
