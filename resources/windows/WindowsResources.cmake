# What a program for Windows carries: its resources (the editor's icon, its
# version and names, and a manifest: Windows 10 and 11, long paths, the
# system's ANSI code page, per-monitor DPI awareness, no elevation; a window
# program also asks for the common controls of version 6, which give the
# system's own dialogs their visual styles), the lowest Windows in its header,
# and, linked by mingw-w64, no symbols: it is stripped as it is linked, since
# a strip afterwards writes its own time into the header.
set(resourceTemplates ${CMAKE_CURRENT_LIST_DIR})
set(SAMPLEDEX_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/resources/images/sampledex-manager.ico)
function(sampledex_windows_program target description)
  set(iconFile ${SAMPLEDEX_WINDOWS_ICON})
  set(rcName ${target})
  set(rcDescription "${description}")
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE rcCopyright REGEX "^Copyright ")
  # In the strings' own quoting.
  string(REPLACE "\"" "\"\"" rcCopyright "${rcCopyright}")
  string(REPLACE "\"" "\"\"" rcAuthor "${SAMPLEDEX_AUTHOR}")
  set(rcDependencies "")
  get_target_property(window ${target} WIN32_EXECUTABLE)
  if(window)
    set(rcDependencies [[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]])
  endif()
  set(manifestFile ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${resourceTemplates}/program.manifest.in ${manifestFile} @ONLY)
  set(rcFile ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${resourceTemplates}/program.rc.in ${rcFile} @ONLY)
  target_sources(${target} PRIVATE ${rcFile})
  set_property(SOURCE ${rcFile} APPEND PROPERTY OBJECT_DEPENDS ${iconFile} ${manifestFile})
  set_target_properties(${target} PROPERTIES SAMPLEDEX_DESCRIPTION "${description}") # for the tests
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO) # the manifest is the one above
  else()
    target_link_options(${target} PRIVATE -s -Wl,--major-subsystem-version,10,--minor-subsystem-version,0
                        -Wl,--major-os-version,10,--minor-os-version,0)
  endif()
endfunction()
