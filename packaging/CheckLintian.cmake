# Runs lintian on the packages. Any error or warning fails the check, and so
# does an informational tag that is not kept below with its reason:
#
# hardening-no-fortify-functions: the editor is built fortified (it calls
#   __memcpy_chk), but its only calls that lintian counts, fread and strncpy,
#   fill buffers whose size is known at run time only, so the compiler has
#   nothing to check them against and leaves them as they are.
#
# Takes LINTIAN and DEBS.
cmake_minimum_required(VERSION 3.25)
set(kept hardening-no-fortify-functions)

execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${DEBS} OUTPUT_VARIABLE report
                RESULT_VARIABLE result)
message("${report}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian reports errors or warnings")
endif()
string(REGEX MATCHALL "(^|\n)I: [^ ]+ [^ \n]+" infos "${report}")
foreach(info IN LISTS infos)
  string(REGEX REPLACE "^.* " "" tag "${info}")
  if(NOT tag IN_LIST kept)
    message(FATAL_ERROR "lintian reports ${tag}, which is not among the tags kept for a reason")
  endif()
endforeach()
