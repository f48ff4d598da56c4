# Builds a MIME database from the editor's file types alone and asks GLib's
# content-type guess, as a file manager would, what a few files are.
#
# Takes UPDATE_MIME_DATABASE, GIO, MIME_XML, DESCRIPTOR (a plain descriptor
# file) and WORK.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/mime/packages ${WORK}/files)
file(COPY_FILE ${MIME_XML} ${WORK}/mime/packages/sampledex-manager.xml)
execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${WORK}/mime OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

# A descriptor is known by its first bytes whatever its name; a compressed one
# by its name alone.
file(COPY_FILE ${DESCRIPTOR} ${WORK}/files/sounds.bin)
file(COPY_FILE ${DESCRIPTOR} ${WORK}/files/descriptor-without-ending)
file(WRITE ${WORK}/files/sounds.prs "compressed")
file(WRITE ${WORK}/files/other.bin "XDES, no descriptor")
set(cases "sounds.bin=application/x-sampledex" "descriptor-without-ending=application/x-sampledex"
          "sounds.prs=application/x-sampledex-prs" "other.bin=text/plain")

foreach(case IN LISTS cases)
  string(REPLACE "=" ";" case ${case})
  list(GET case 0 name)
  list(GET case 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${WORK} XDG_DATA_HOME=${WORK}/home
                          ${GIO} info --attributes=standard::content-type ${WORK}/files/${name}
                  OUTPUT_VARIABLE info COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ".*standard::content-type: ([^\n]*).*" "\\1" type "${info}")
  if(NOT type STREQUAL expected)
    message(SEND_ERROR "${name} is taken for ${type}, not ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
