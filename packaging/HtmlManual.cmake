# Writes the manual page PAGE as the HTML page OUT with MANDOC, failing on any
# message it gives.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_FILE ${OUT} ERROR_VARIABLE messages RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "mandoc on ${PAGE} (${result}):\n${messages}")
endif()
