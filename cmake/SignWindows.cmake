# Run by CPack on Windows: before packaging, on every .exe and .dll of the staged install; after, on
# the MSI. Signs only when MESTIVA_SIGN_ARGS is set in the environment: what signtool needs to find
# the certificate ("/sha1 <thumbprint>" for one in the certificate store or on a token, or the
# options of a cloud signing dlib). Each signature is timestamped (RFC 3161), so that it stays valid
# after the certificate expires. See docs/RELEASING.md.
if("$ENV{MESTIVA_SIGN_ARGS}" STREQUAL "")
  message(STATUS "Not signed: MESTIVA_SIGN_ARGS is not set")
  return()
endif()
find_program(SIGNTOOL signtool REQUIRED)
set(_timestamp "$ENV{MESTIVA_TIMESTAMP_URL}")
if(NOT _timestamp)
  set(_timestamp "http://timestamp.digicert.com")
endif()
separate_arguments(_certificate WINDOWS_COMMAND "$ENV{MESTIVA_SIGN_ARGS}")

if(DEFINED CPACK_PACKAGE_FILES)
  set(_files "")
  foreach(_package IN LISTS CPACK_PACKAGE_FILES)
    if(_package MATCHES "\\.msi$")
      list(APPEND _files "${_package}")
    endif()
  endforeach()
else()
  file(GLOB_RECURSE _files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.dll")
endif()
if(NOT _files)
  return()
endif()
execute_process(COMMAND "${SIGNTOOL}" sign /fd SHA256 /tr "${_timestamp}" /td SHA256 ${_certificate} ${_files}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${SIGNTOOL}" verify /pa ${_files} COMMAND_ERROR_IS_FATAL ANY)
list(LENGTH _files _count)
message(STATUS "Signed and verified ${_count} files")
