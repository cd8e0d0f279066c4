# How everything that runs on the engineer's machine is compiled.
add_compile_options(-O2)
if(QUORVEL_TESTS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -O1)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

include(ExternalProject)
set(firmware_dir ${PROJECT_BINARY_DIR}/mips)
ExternalProject_Add(firmware
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${firmware_dir}
  CMAKE_ARGS
    --toolchain ${PROJECT_SOURCE_DIR}/cmake/mips.cmake
    -DCMAKE_BUILD_TYPE=
    -DQUORVEL_LZMA_SDK=${QUORVEL_LZMA_SDK}
    -DQUORVEL_UART_BASE=${QUORVEL_UART_BASE}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
