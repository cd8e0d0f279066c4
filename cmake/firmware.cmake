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
add_link_options(-nostdlib -static -Wl,--build-id=none,--fatal-warnings)

# Runs a linker script through the preprocessor, into the build directory.
function(add_linker_script script)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${script})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_C_COMPILER} -E -P -undef -nostdinc -x c -I${PROJECT_SOURCE_DIR}
      -MD -MF ${output}.d -MQ ${output} -o ${output} ${source}
    DEPENDS ${source} DEPFILE ${output}.d VERBATIM)
  add_custom_target(preprocess_${script} ALL DEPENDS ${output})
endfunction()
