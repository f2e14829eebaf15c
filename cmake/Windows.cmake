# What a Windows install needs beside the program, none of which applies to the Debian build: Qt's
# libraries and plugins (Qt's deployment script, windeployqt underneath), the other libraries the
# program links (QCoro, QtKeychain) from its runtime dependency set, the compiler's runtime, and a
# check that the plugin folders the program cannot work without are there.
if(NOT WIN32)
  return()
endif()

if(COMMAND qt_generate_deploy_app_script)
  # Qt 6.4 names the output FILENAME_VARIABLE; 6.5 renamed it OUTPUT_SCRIPT and added the options.
  if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
    qt_generate_deploy_app_script(TARGET mestiva OUTPUT_SCRIPT _qt_deploy NO_COMPILER_RUNTIME)
  else()
    qt_generate_deploy_app_script(TARGET mestiva FILENAME_VARIABLE _qt_deploy)
  endif()
  install(SCRIPT "${_qt_deploy}")
else()
  message(WARNING "This Qt has no deployment script: Qt's DLLs and plugins are not installed")
endif()

# A regular expression matching `text` in any case: DLL names come in either, depending on the
# linker that wrote the import table and on CMake's version.
function(mestiva_any_case out text)
  string(LENGTH "${text}" _length)
  set(_regex "")
  math(EXPR _last "${_length} - 1")
  foreach(_i RANGE ${_last})
    string(SUBSTRING "${text}" ${_i} 1 _char)
    string(TOLOWER "${_char}" _lower)
    string(TOUPPER "${_char}" _upper)
    if(_lower STREQUAL _upper)
      string(APPEND _regex "${_char}")
    else()
      string(APPEND _regex "[${_upper}${_lower}]")
    endif()
  endforeach()
  set(${out} "${_regex}" PARENT_SCOPE)
endfunction()

# QCoro and QtKeychain are found in the folders of their imported DLLs. Left out: Windows' own DLLs,
# Qt's (deployed above) and the compiler's runtime (installed below).
set(_dll_dirs "")
foreach(_target QCoro6::Core QCoro6::Network Qt6Keychain::Qt6Keychain simdjson::simdjson)
  if(TARGET ${_target})
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY")
      foreach(_property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO
                        IMPORTED_LOCATION_DEBUG)
        get_target_property(_dll ${_target} ${_property})
        if(_dll)
          get_filename_component(_dir "${_dll}" DIRECTORY)
          list(APPEND _dll_dirs "${_dir}")
        endif()
      endforeach()
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES _dll_dirs)
set(_excluded "")
foreach(_prefix api-ms- ext-ms- qt6 vcruntime msvcp concrt)
  mestiva_any_case(_regex "${_prefix}")
  list(APPEND _excluded "^${_regex}")
endforeach()
# QtKeychain's DLL is qt6keychain.dll: kept although it starts like Qt's own.
mestiva_any_case(_keychain "qt6keychain")
mestiva_any_case(_windows "windows")
install(RUNTIME_DEPENDENCY_SET mestiva_runtime
  PRE_INCLUDE_REGEXES "^${_keychain}"
  PRE_EXCLUDE_REGEXES ${_excluded}
  POST_EXCLUDE_REGEXES "[/\\\\]${_windows}[/\\\\]"
  DIRECTORIES ${_dll_dirs}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)

# Without one of these the program starts but fails: no window (platforms), every HTTPS request
# (tls), printing (printsupport), the logo and icons (imageformats, iconengines), its look (styles).
install(CODE "set(MESTIVA_DEPLOYED_PLUGINS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/plugins\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/CheckDeployedPlugins.cmake")
