# The hardening flags Debian builds its packages with (dpkg-buildflags with
# hardening=+all): fortified libc calls, stack protector and stack clash
# protection, control-flow protection, read-only relocations bound at start-up,
# position-independent executables. The sanitizer and fuzzing builds bring
# instrumentation of their own and leave them out.
set(hardenByDefault OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SAMPLEDEX_SANITIZE AND NOT SAMPLEDEX_FUZZ)
  set(hardenByDefault ON)
endif()
option(SAMPLEDEX_HARDEN "Build with Debian's hardening flags" ${hardenByDefault})

if(SAMPLEDEX_HARDEN)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
                      -Wdate-time)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
  endif()
  # Fortification needs the optimiser; an unoptimised build would only warn.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
