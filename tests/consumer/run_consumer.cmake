# Builds and runs the consumer project against this one, as a user would.
# MODE is find_package (this project's build installed into a prefix first)
# or add_subdirectory. Run as a script: cmake -D... -P run_consumer.cmake
foreach(required IN ITEMS MODE WORK GENERATOR COMPILER FLAGS PROJECT_SOURCE PROJECT_BUILD)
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

file(REMOVE_RECURSE ${WORK})
set(options -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${FLAGS}")
if(MODE STREQUAL "find_package")
  set(prefix ${WORK}/prefix)
  run(${CMAKE_COMMAND} --install ${PROJECT_BUILD} --prefix ${prefix})
  foreach(private_header IN ITEMS console.hpp field_errors.hpp)
    if(EXISTS ${prefix}/include/${private_header})
      message(FATAL_ERROR "the program's own ${private_header} was installed")
    endif()
  endforeach()
  list(APPEND options -DCMAKE_PREFIX_PATH=${prefix})
else()
  # Neither test nor benchmark framework may be needed by a project that
  # adds the layer.
  list(APPEND options -DUSE_ADD_SUBDIRECTORY=ON -DERROR_CHAIN_SOURCE=${PROJECT_SOURCE}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
endif()
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/project -B ${WORK}/build ${options})
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
