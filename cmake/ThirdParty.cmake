# What the program ships of others' work: the About screen lists it, and each licence text is staged
# under share/mestiva/licenses in the build tree (where a built program finds it too) and installed
# at the same place. On Debian the texts are the packages' own copyright files, which name the
# holders and carry or point to the licence; elsewhere MESTIVA_LICENSE_FILE_<ID> names each file.
#
# id | name | version | licence (SPDX) | Debian package holding the copyright file
set(MESTIVA_THIRD_PARTY
    "qt|Qt|${Qt6_VERSION}|LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only|libqt6core6"
    "qt-svg|Qt SVG|${Qt6Svg_VERSION}|LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only|libqt6svg6"
    "qt-charts|Qt Charts|${Qt6Charts_VERSION}|GPL-3.0-only|libqt6charts6"
    "qcoro|QCoro|${QCoro6_VERSION}|MIT|libqcoro6core0"
    "simdjson|simdjson|${simdjson_VERSION}|Apache-2.0 OR MIT|libsimdjson-dev"
    "nlohmann-json|JSON for Modern C++ (nlohmann/json)|${nlohmann_json_VERSION}|MIT|nlohmann-json3-dev"
    "qtkeychain|QtKeychain|${Qt6Keychain_VERSION}|BSD-2-Clause|libqt6keychain1"
    "roboto|Roboto||Apache-2.0|fonts-roboto-unhinted"
    "material-icons|Material Icons||Apache-2.0|fonts-material-design-icons-iconfont")

set(MESTIVA_LICENSE_STAGE_DIR "${PROJECT_BINARY_DIR}/share/mestiva/licenses")

# Stages the licence texts and writes the table the About screen reads into `header`.
function(mestiva_third_party_header header)
  set(_entries "")
  foreach(_row IN LISTS MESTIVA_THIRD_PARTY)
    string(REPLACE "|" ";" _fields "${_row}")
    list(GET _fields 0 _id)
    list(GET _fields 1 _name)
    list(GET _fields 2 _version)
    list(GET _fields 3 _licence)
    list(GET _fields 4 _package)
    string(TOUPPER "${_id}" _var)
    string(REPLACE "-" "_" _var "${_var}")
    set(MESTIVA_LICENSE_FILE_${_var} "/usr/share/doc/${_package}/copyright" CACHE FILEPATH
        "Licence text of ${_name}")
    set(_file "${MESTIVA_LICENSE_FILE_${_var}}")
    if(EXISTS "${_file}")
      configure_file("${_file}" "${MESTIVA_LICENSE_STAGE_DIR}/${_id}.txt" COPYONLY)
    else()
      message(WARNING "No licence text for ${_name}: set MESTIVA_LICENSE_FILE_${_var}")
    endif()
    string(APPEND _entries "    ThirdParty{\"${_id}\", \"${_name}\", \"${_version}\", \"${_licence}\"},\n")
  endforeach()
  set(MESTIVA_THIRD_PARTY_ENTRIES "${_entries}")
  configure_file("${PROJECT_SOURCE_DIR}/src/third_party.h.in" "${header}" @ONLY)
endfunction()
