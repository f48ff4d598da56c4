# Installs both packages with dpkg into a throwaway root whose package
# database is empty (the libraries they depend on come from the running
# system), then checks that the command-line tool's dependencies name no Qt
# library while the editor's name Qt Widgets, and that the installed tool runs.
#
# Takes DPKG, DPKG_DEB, ROOT, TOOL_DEB, EDITOR_DEB and VERSION.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/var/lib/dpkg/info ${ROOT}/var/lib/dpkg/updates)
file(TOUCH ${ROOT}/var/lib/dpkg/status)
execute_process(COMMAND ${DPKG} --root=${ROOT} --force-not-root --force-depends --log=/dev/null
                        --install ${TOOL_DEB} ${EDITOR_DEB}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg could not install the packages:\n${errors}")
endif()

function(dependencies_of deb out)
  execute_process(COMMAND ${DPKG_DEB} --field ${deb} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()
dependencies_of(${TOOL_DEB} toolDepends)
dependencies_of(${EDITOR_DEB} editorDepends)
if(toolDepends MATCHES "qt")
  message(FATAL_ERROR "The command-line tool depends on Qt: ${toolDepends}")
endif()
if(NOT editorDepends MATCHES "libqt6widgets6")
  message(FATAL_ERROR "The editor does not depend on Qt Widgets: ${editorDepends}")
endif()

execute_process(COMMAND ${ROOT}/usr/bin/sampledex --version OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT output MATCHES "${VERSION}")
  message(FATAL_ERROR "The installed sampledex --version gave ${result} and '${output}'")
endif()
file(REMOVE_RECURSE ${ROOT})
