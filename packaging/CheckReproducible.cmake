# Builds the packages a second time from nothing, as from a fresh checkout of
# the commit: from a copy of the sources whose files all carry another time,
# in another folder and under a group-writable umask. Then compares them byte
# for byte with the packages of the first build.
#
# Takes SOURCE_DIR, GIT, REBUILD_DIR, GENERATOR, SETTINGS (the first build's
# settings as -D options), PACKAGES (the first build's packages) and
# BUILD_TARGET (the build target that makes them).
function(run_with_group_umask)
  execute_process(COMMAND sh -c "umask 0002 && exec \"$@\"" sh ${ARGV} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The copy has no history to date the packages by; they take the commit's time.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)

file(REMOVE_RECURSE ${REBUILD_DIR})
set(sources ${REBUILD_DIR}/source)
set(build ${REBUILD_DIR}/build)
file(COPY ${SOURCE_DIR}/ DESTINATION ${sources} PATTERN .git EXCLUDE PATTERN build EXCLUDE)
execute_process(COMMAND find ${sources} -exec touch --date=2001-02-03T04:05:06Z {} + COMMAND_ERROR_IS_FATAL ANY)
run_with_group_umask(${CMAKE_COMMAND} -S ${sources} -B ${build} -G ${GENERATOR} ${SETTINGS}
                     -DSAMPLEDEX_BUILD_TESTS=OFF -DSAMPLEDEX_BUILD_BENCH=OFF)
run_with_group_umask(${CMAKE_COMMAND} --build ${build} --target ${BUILD_TARGET} --parallel 8)

set(different "")
foreach(package IN LISTS PACKAGES)
  get_filename_component(name ${package} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${package} ${build}/${name} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND different ${name})
  endif()
endforeach()
if(different)
  message(FATAL_ERROR "Two builds of one commit gave different ${different}; the second is in ${build}")
endif()
file(REMOVE_RECURSE ${REBUILD_DIR})
