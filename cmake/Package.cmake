# Packages made by CPack from the install tree: a Debian package on Linux, an MSI and a ZIP on Windows.
set(CPACK_PACKAGE_NAME mestiva)
set(CPACK_PACKAGE_VENDOR "Mestiva")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Back office of a restaurant that cooks for bus passengers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Mestiva")
set(CPACK_PACKAGE_CONTACT "${MESTIVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MESTIVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${MESTIVA_DEBIAN_REVISION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mestiva is the back-office application of a restaurant that cooks for the\n"
    "passengers of partner bus companies and for individual customers: order\n"
    "taking, the day's orders and their receipts, stock purchases, transactions\n"
    "and statistics, with amounts in FCFA. It talks to the restaurant's Mestiva\n"
    "backend.")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
# Dependencies come from the libraries the program links (dpkg-shlibdeps), plus Qt's SVG plugins,
# which draw the program's SVG icons and are only loaded at run time. What it can do without is
# recommended: Qt's French dialog texts, the Wayland platform, the colour emoji of the banners, and
# a secret service so that the token outlives the run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")

# Windows: an MSI whose fixed upgrade code makes a new version replace the old one, and a ZIP to run
# without installing. Both are signed when a certificate is given (cmake/SignWindows.cmake).
if(WIN32)
  set(CPACK_GENERATOR "WIX;ZIP")
  set(CPACK_WIX_UPGRADE_GUID "952D4D97-C2DB-4069-B5CC-3276A8C48433")
  set(CPACK_WIX_PROGRAM_MENU_FOLDER "Mestiva")
  set(CPACK_PACKAGE_EXECUTABLES mestiva "Mestiva")
  set(CPACK_CREATE_DESKTOP_LINKS mestiva)
  set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/packaging/windows/licence.txt")
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/SignWindows.cmake")
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/SignWindows.cmake")
else()
  set(CPACK_GENERATOR DEB)
endif()

include(CPack)
