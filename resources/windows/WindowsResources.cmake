# The Windows resources of a program: the editor's icon, its version and
# names, and a manifest (Windows 10 and 11, long paths, the system's ANSI
# code page, per-monitor DPI awareness, no elevation). A window program also
# asks for the common controls of version 6, which give the system's own
# dialogs their visual styles.
set(resourceTemplates ${CMAKE_CURRENT_LIST_DIR})
function(sampledex_add_windows_resources target description)
  set(iconFile ${PROJECT_SOURCE_DIR}/resources/images/sampledex-manager.ico)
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
  if(SAMPLEDEX_BUILD_TESTS AND CMAKE_OBJDUMP)
    add_test(NAME resources.windows_resources_of_${target}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                     "-DDESCRIPTION=${description}" -DICON=${iconFile}
                     -P ${resourceTemplates}/CheckWindowsResources.cmake)
  endif()
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO) # the manifest is the one above
  else()
    # The lowest Windows the program runs on, in its header too.
    target_link_options(${target} PRIVATE -Wl,--major-subsystem-version,10,--minor-subsystem-version,0
                        -Wl,--major-os-version,10,--minor-os-version,0)
  endif()
endfunction()
