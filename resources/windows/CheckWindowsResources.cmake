cmake_minimum_required(VERSION 3.25)
# Reads a built program's Windows resources with OBJDUMP (mingw-w64's) and
# fails unless it carries what Explorer and Windows read from it: the icon
# (every size with 32 bits a pixel, in ICON, the icon file), the version with
# its names (DESCRIPTION among them), and the manifest, with the lowest
# Windows it runs on in its header too; and no path of the machine that
# built it (BUILT_IN: the user's home, the sources, the build, Qt's prefix).
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
set(problems "")
foreach(header "MajorSubsystemVersion\t10" "MinorSubsystemVersion\t0" "MajorOSystemVersion\t10")
  string(FIND "${headers}" "${header}" at)
  if(at EQUAL -1)
    list(APPEND problems "no ${header} in the header")
  endif()
endforeach()
# The resource types at the top of the tree: icon 3, icon group 14, version
# 16, manifest 24.
string(REGEX MATCHALL "\n0[0-9a-f]+   Entry: ID: 0x0000([0-9a-f][0-9a-f])" types "${headers}")
foreach(type 03 0e 10 18)
  if(NOT types MATCHES "0x0000${type}")
    list(APPEND problems "no resource of type 0x${type}")
  endif()
endforeach()

file(STRINGS ${PROGRAM} manifest REGEX "<(supportedOS|longPathAware|activeCodePage|dpiAwareness|requestedExecutionLevel) ")
foreach(setting "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>" ">true</longPathAware>"
                ">Legacy</activeCodePage>" ">PerMonitorV2</dpiAwareness>" "level=\"asInvoker\"")
  string(FIND "${manifest}" "${setting}" at)
  if(at EQUAL -1)
    list(APPEND problems "no ${setting} in the manifest")
  endif()
endforeach()
file(STRINGS ${PROGRAM} names ENCODING UTF-16LE REGEX "^(FileDescription|ProductVersion|OriginalFilename|${DESCRIPTION}|1\\.0)$")
foreach(name FileDescription "${DESCRIPTION}" ProductVersion OriginalFilename)
  if(NOT name IN_LIST names)
    list(APPEND problems "no \"${name}\" among the version's strings")
  endif()
endforeach()

file(READ ${ICON} icon HEX)
string(SUBSTRING "${icon}" 8 4 countHex) # little-endian
string(SUBSTRING "${countHex}" 0 2 count)
math(EXPR count "0x${count}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  math(EXPR at "(6 + 16 * ${i} + 6) * 2")
  string(SUBSTRING "${icon}" ${at} 4 bits)
  if(NOT bits STREQUAL "2000")
    list(APPEND problems "icon image ${i} has not 32 bits a pixel (${bits})")
  endif()
endforeach()

file(STRINGS ${PROGRAM} texts)
foreach(path IN LISTS BUILT_IN)
  string(FIND "${texts}" "${path}" at)
  if(NOT at EQUAL -1)
    list(APPEND problems "holds the path ${path}")
  endif()
endforeach()
string(REGEX MATCH "qt_prfxpath=[^;]+" prefix "${texts}")
if(prefix)
  list(APPEND problems "holds Qt's prefix: ${prefix}")
endif()

if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "${PROGRAM}:\n  ${problems}")
endif()
