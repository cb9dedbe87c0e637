# cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCC=... -DCXX=... -DOPTIONS=a;b -DTARGET=t -P
# Configures SOURCE in BINARY with the compilers and options, then builds TARGET; fails with the
# step's output when either step does.
foreach(step configure build)
  if(step STREQUAL configure)
    set(_command ${CMAKE_COMMAND} -E env CC=${CC} CXX=${CXX} ${CMAKE_COMMAND} -S ${SOURCE}
                 -B ${BINARY} -G ${GENERATOR} ${OPTIONS})
  else()
    set(_command ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGET})
  endif()
  execute_process(COMMAND ${_command} RESULT_VARIABLE _result OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _out)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${step} failed (${_result}):\n${_out}")
  endif()
endforeach()
