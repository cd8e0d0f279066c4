# How everything that runs on the router is compiled.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE compiler_headers OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

add_compile_options(
  -EB -mabi=32 -Os
  -march=mips32r2         # not 74kc, which brings DSP instructions that the older chips lack
  -msoft-float            # nobody enables a floating-point unit
  -fno-pic -mno-abicalls  # addresses are fixed at link time,
  -G0                     # and nobody sets up gp
  -ffreestanding
  -nostdinc -isystem${compiler_headers}  # the C library's headers do not support soft float
  -fno-stack-protector -fno-asynchronous-unwind-tables  # both need a runtime
  -fno-jump-tables        # the read-only area holds messages alone
  -ffunction-sections -fdata-sections  # the link drops what is not used
  "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>"
  "$<$<COMPILE_LANGUAGE:ASM>:-Wa,--fatal-warnings>")
add_link_options(-nostdlib -static)
