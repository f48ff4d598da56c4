# Under a pseudo-terminal, as from a person's console, the tool run by
# EMULATOR (a list) from TOOL refuses to write binary data to the console
# devices named as files (CON, CONOUT$), as it refuses to write it to
# standard output there, and writes it to NUL, which is no terminal.
find_program(SCRIPT script REQUIRED)
set(command "")
foreach(word IN LISTS EMULATOR ITEMS ${TOOL})
  string(REPLACE "'" "'\\''" word "${word}")
  string(APPEND command "'${word}' ")
endforeach()

function(run_default device output status)
  execute_process(COMMAND ${SCRIPT} -q -e -c "${command} default ${device}" /dev/null
                  OUTPUT_VARIABLE text ERROR_VARIABLE text RESULT_VARIABLE result)
  string(ASCII 27 escape) # Wine's console draws with escape sequences
  string(REGEX REPLACE "${escape}\\[[?0-9;]*[A-Za-z]" "" text "${text}")
  set(${output} "${text}" PARENT_SCOPE)
  set(${status} "${result}" PARENT_SCOPE)
endfunction()

foreach(device CON CONOUT$)
  run_default(${device} output status)
  string(FIND "${output}" "sampledex: ${device}: is a terminal: binary data is not written there" said)
  if(NOT status EQUAL 1 OR said EQUAL -1)
    message(FATAL_ERROR "default ${device} gave ${status}:\n${output}")
  endif()
endforeach()
run_default(NUL output status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "default NUL gave ${status}:\n${output}")
endif()
