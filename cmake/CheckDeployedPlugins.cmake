# Run at install time on Windows: fails when a plugin the program needs was not deployed. A debug
# build's plugins end in "d" (qsvgd.dll), hence the patterns.
set(_needed
    platforms/qwindows*.dll         # a window at all
    tls/qschannelbackend*.dll       # every HTTPS request
    printsupport/*.dll              # printing receipts
    imageformats/qjpeg*.dll         # logos (PNG is built into Qt)
    imageformats/qsvg*.dll
    iconengines/qsvgicon*.dll
    styles/*.dll
    networkinformation/*.dll)       # the no-connection banner
file(GLOB _present LIST_DIRECTORIES true RELATIVE "${MESTIVA_DEPLOYED_PLUGINS}" "${MESTIVA_DEPLOYED_PLUGINS}/*")
message(STATUS "Deployed plugin folders in ${MESTIVA_DEPLOYED_PLUGINS}: ${_present}")
set(_missing "")
foreach(_pattern IN LISTS _needed)
  file(GLOB _found "${MESTIVA_DEPLOYED_PLUGINS}/${_pattern}")
  if(NOT _found)
    list(APPEND _missing ${_pattern})
  endif()
endforeach()
if(_missing)
  message(FATAL_ERROR "Plugins missing from ${MESTIVA_DEPLOYED_PLUGINS}: ${_missing}")
endif()
