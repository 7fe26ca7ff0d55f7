# SPDX-License-Identifier: BSL-1.0
# The portability stage: the program and the layer's tests built for other
# platforms, compilers and standard libraries, and run there, under an
# emulator where the target is not this machine. Each target is one test that
# configures, builds and tests a build of its own, so that ctest shows each
# target's time; they run one after another, as two at once saved little on
# two cores and blurred each target's time. A target builds the test programs
# that tell something on it (docs/platforms.md says why each); its toolchain
# file is in cmake/toolchains.
#
#   name | toolchain file, or none | C++ standard | extra flags | test programs
#   | the layer's library: static, shared (a DLL, with every DLL and program
#     in one directory, where Windows looks for them) or header-only
#
# The standard-only build takes every
# fallback in config.hpp, as a compiler without g++'s and clang++'s
# extensions would.
set(portability_targets
  "windows-x86_64|mingw-w64-x86_64|20||unit_tests,concurrency_test,exit_checks,adapter_test,program_report,dll_test|shared"
  "linux-aarch64|aarch64-linux-gnu|20||unit_tests,trace_test,concurrency_test,exit_checks,program_report|static"
  "linux-s390x|s390x-linux-gnu|20||unit_tests,result_test,tree_test,program_report|static"
  "linux-armhf|arm-linux-gnueabihf|20||unit_tests,tree_test,depth_test,allocation_test,room_limit_test,program_report|static"
  "libcxx19-cxx20|clang-libcxx|20||unit_tests,result_test,concurrency_test,exit_checks,adapter_test,std_format,allocation_test,program_report|static"
  "libcxx19-cxx23|clang-libcxx|23||result_test,result_conformance_test,std_format,program_report|header-only"
  "gcc12-cxx23|none|23||result_test,checked_result_test,adapter_test,program_report|static"
  "standard-only|none|20|-DERROR_CHAIN_DETAIL_TEST_STANDARD_ONLY|unit_tests,result_test,adapter_test,program_report|static")

foreach(target IN LISTS portability_targets)
  string(REPLACE "|" ";" fields "${target}")
  list(GET fields 0 name)
  list(GET fields 1 toolchain)
  list(GET fields 2 standard)
  list(GET fields 3 extra_flags)
  list(GET fields 4 programs)
  list(GET fields 5 library)
  string(REPLACE "," "\\;" programs "${programs}")
  # At -O2, as the project's own builds are, without their debug information.
  set(options -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror ${extra_flags}"
    -DCMAKE_CXX_STANDARD=${standard} -DERROR_CHAIN_BENCHMARKS=OFF
    -DERROR_CHAIN_CONSUMER_TESTS=OFF "-DERROR_CHAIN_TEST_PROGRAMS=${programs}")
  if(library STREQUAL "shared")
    list(APPEND options -DBUILD_SHARED_LIBS=ON
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}/${name}/bin)
  elseif(library STREQUAL "header-only")
    list(APPEND options -DERROR_CHAIN_HEADER_ONLY=ON)
  endif()
  if(NOT toolchain STREQUAL "none")
    list(APPEND options --toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
      -DERROR_CHAIN_GOOGLETEST_SOURCE=${ERROR_CHAIN_GOOGLETEST_SOURCE})
  endif()
  # Wine's first start in a new prefix must not race another.
  set(jobs 2)
  if(toolchain MATCHES "mingw")
    set(jobs 1)
  endif()
  add_test(NAME Portability.${name}
    COMMAND ${CMAKE_CTEST_COMMAND} --build-and-test ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/${name} --build-generator ${CMAKE_GENERATOR}
      --build-options ${options}
      --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure --timeout 300 -j${jobs})
endforeach()
