# Renders a manual page as man(1) does on a UTF-8 terminal, with every groff
# warning on, and fails on any message.
find_program(GROFF groff REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${GROFF} -man -Tutf8 -ww -z ${PAGE}
                RESULT_VARIABLE result ERROR_VARIABLE messages)
if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (${result}):\n${messages}")
endif()
