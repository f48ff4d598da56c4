# Builds the packages a second time from nothing, in a fresh build folder and
# under a group-writable umask, and compares them byte for byte with the
# packages of the first build.
#
# Takes SOURCE_DIR, REBUILD_DIR, GENERATOR, SETTINGS (the first build's
# settings as -D options) and DEBS (the first build's packages).
function(run_with_group_umask)
  execute_process(COMMAND sh -c "umask 0002 && exec \"$@\"" sh ${ARGV} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${REBUILD_DIR})
run_with_group_umask(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${REBUILD_DIR} -G ${GENERATOR} ${SETTINGS}
                     -DSAMPLEDEX_BUILD_TESTS=OFF -DSAMPLEDEX_BUILD_BENCH=OFF)
run_with_group_umask(${CMAKE_COMMAND} --build ${REBUILD_DIR} --target deb --parallel 8)

set(different "")
foreach(deb IN LISTS DEBS)
  get_filename_component(name ${deb} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${deb} ${REBUILD_DIR}/${name} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND different ${name})
  endif()
endforeach()
if(different)
  message(FATAL_ERROR "Two builds of one commit gave different ${different}; the second is in ${REBUILD_DIR}")
endif()
file(REMOVE_RECURSE ${REBUILD_DIR})
