# SPDX-License-Identifier: BSL-1.0
# Builds and runs the consumer project against this one, as a user would.
# MODE is how the consumer gets the layer:
#   find_package      CMake, against a prefix that the layer was installed into
#   add_subdirectory  CMake, from the layer's source tree
#   meson             Meson, through pkg-config, against that installed prefix
#   make              a plain Makefile, through pkg-config, the same way
#   debian_package    CMake, against the Debian package that cpack makes,
#                     unpacked into a root of its own
#   fetch_content     CMake's FetchContent, from this repository's own commit
#                     (HEAD), declared as the README declares it
# The layer is installed and packaged as the README says, with the `install`
# preset's settings, on a configuration that may find neither GoogleTest nor
# Google Benchmark. Run as a script: cmake -D... -P run_consumer.cmake
foreach(required IN ITEMS MODE WORK GENERATOR COMPILER FLAGS PROJECT_SOURCE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_consumer.cmake needs -D${required}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

# Configures the layer alone, with no test tools to be found, in `layer`.
function(configure_layer)
  run(${CMAKE_COMMAND} -S ${PROJECT_SOURCE} -B ${WORK}/layer --preset install
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
endfunction()

# Installs the layer into `prefix`, and checks that nothing of the program
# went with it.
function(install_layer prefix)
  configure_layer()
  run(${CMAKE_COMMAND} --build ${WORK}/layer)
  run(${CMAKE_COMMAND} --install ${WORK}/layer --prefix ${prefix})
  foreach(private_header IN ITEMS console.hpp field_errors.hpp)
    if(EXISTS ${prefix}/include/${private_header})
      message(FATAL_ERROR "the program's own ${private_header} was installed")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(consumer ${CMAKE_CURRENT_LIST_DIR})
set(prefix ${WORK}/prefix)
set(options -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${FLAGS}")
if(MODE STREQUAL "find_package")
  install_layer(${prefix})
  list(APPEND options -DCMAKE_PREFIX_PATH=${prefix})
elseif(MODE STREQUAL "debian_package")
  configure_layer()
  run(cpack --config ${WORK}/layer/CPackConfig.cmake -B ${WORK}/package)
  file(GLOB packages ${WORK}/package/*.deb)
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
  endif()
  # The package holds the compiled core, so it is for this machine's
  # architecture.
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --field ${packages} Package Architecture Section
    OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  if(NOT fields MATCHES
      "Package: liberror-chain-dev\nArchitecture: ${architecture}\nSection: libdevel")
    message(FATAL_ERROR "the package says:\n${fields}")
  endif()
  run(dpkg-deb -x ${packages} ${WORK}/root)
  foreach(file IN ITEMS include/error_chain/result.hpp cmake/error_chain/error_chainConfig.cmake
      pkgconfig/error_chain.pc pkgconfig/error_chain_header_only.pc liberror_chain.a
      share/doc/liberror-chain-dev/copyright)
    # Under /usr, or its library directory, which may be multiarch.
    file(GLOB_RECURSE found ${WORK}/root/usr/*/${file})
    if(NOT EXISTS ${WORK}/root/usr/${file} AND NOT found)
      message(FATAL_ERROR "the package lacks ${file}")
    endif()
  endforeach()
  list(APPEND options -DCMAKE_PREFIX_PATH=${WORK}/root/usr)
elseif(MODE STREQUAL "meson" OR MODE STREQUAL "make")
  install_layer(${prefix})
  file(GLOB_RECURSE package_files ${prefix}/error_chain.pc)
  get_filename_component(package_dir "${package_files}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${package_dir})
  set(ENV{CXX} ${COMPILER})
  set(ENV{CXXFLAGS} ${FLAGS})
  if(MODE STREQUAL "meson")
    run(meson setup ${WORK}/build ${consumer})
    run(meson compile -C ${WORK}/build)
  else()
    run(make --no-print-directory -C ${consumer} -f consumer.mk OUT=${WORK}/build CXX=${COMPILER}
      "WARNINGS=${FLAGS}")
  endif()
  run(${WORK}/build/consumer)
  run(${WORK}/build/consumer_header_only)
  return()
elseif(MODE STREQUAL "fetch_content")
  execute_process(COMMAND git -C ${PROJECT_SOURCE} rev-parse HEAD OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND options -DUSE_FETCH_CONTENT=ON -DERROR_CHAIN_GIT_REPOSITORY=${PROJECT_SOURCE}
    -DERROR_CHAIN_GIT_TAG=${commit} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
else()
  # Neither test nor benchmark framework may be needed by a project that
  # adds the layer.
  list(APPEND options -DUSE_ADD_SUBDIRECTORY=ON -DERROR_CHAIN_SOURCE=${PROJECT_SOURCE}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
endif()
run(${CMAKE_COMMAND} -S ${consumer}/project -B ${WORK}/build ${options})
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
run(${WORK}/build/consumer_header_only)
