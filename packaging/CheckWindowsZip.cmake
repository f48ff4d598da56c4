cmake_minimum_required(VERSION 3.25)
# The ZIP and the sources beside it as the README's commands make them, from
# two clones of one commit in two folders: FIRST_BUILD is packed as the
# windows package preset packs it; then a second clone of SOURCE_DIR, whose
# files carry another time, is configured (with SETTINGS, the first build's
# settings), built and packed in REBUILD_DIR with the windows presets, under
# another umask. Nothing is set in the environment: the packages date
# themselves by the commit. Both must hold the same bytes. PACKAGE names the
# ZIP without its extension.
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE ${REBUILD_DIR})
set(first ${REBUILD_DIR}/first)
execute_process(COMMAND ${CPACK} --config ${FIRST_BUILD}/CPackConfig.cmake -G ZIP -B ${first} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

set(clone ${REBUILD_DIR}/clone)
file(COPY ${SOURCE_DIR}/ DESTINATION ${clone} PATTERN build EXCLUDE)
execute_process(COMMAND find ${clone} -exec touch --date=2001-02-03T04:05:06Z {} + COMMAND_ERROR_IS_FATAL ANY)
function(run_in_clone)
  execute_process(COMMAND sh -c "umask 0002 && exec \"$@\"" sh ${ARGV} WORKING_DIRECTORY ${clone} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
run_in_clone(${CMAKE_COMMAND} --preset windows ${SETTINGS} -DSAMPLEDEX_BUILD_TESTS=OFF)
run_in_clone(${CMAKE_COMMAND} --build --preset windows --parallel 8)
run_in_clone(${CPACK} --preset windows)

set(second ${clone}/build/windows)
set(different "")
file(GLOB packed RELATIVE ${first} ${first}/${PACKAGE}.zip ${first}/${PACKAGE}-source/*)
foreach(name IN LISTS packed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${name} ${second}/${name}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND different ${name})
  endif()
endforeach()
if(NOT ${PACKAGE}.zip IN_LIST packed OR NOT packed MATCHES "-source.tar.gz")
  message(FATAL_ERROR "The package step made ${packed}, without the ZIP or the source")
endif()
if(different)
  message(FATAL_ERROR "Two clones of one commit packed different ${different}; the second is in ${second}")
endif()
file(REMOVE_RECURSE ${REBUILD_DIR})
