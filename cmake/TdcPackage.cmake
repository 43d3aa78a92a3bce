# `cpack -G DEB` in the build folder builds tallymere-dashboard_<version>_<arch>.deb from
# the install rules. dpkg-shlibdeps derives the library dependencies from the program.
set(CPACK_PACKAGE_NAME tallymere-dashboard)
set(CPACK_PACKAGE_VENDOR Tallymere)
# All four numbers: the build number tells packages of one release apart.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tallymere Dashboard maintainers <dashboard@tallymere.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sales reports of restaurant stores for one business day")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop client of the Tallymere cloud service, which collects the sales data of\n"
    "restaurant stores running the Tallymere point of sale software: a scrolling page of\n"
    "report panels (grids and charts) for one business day, store and user maintenance\n"
    "for company administrators, and a demo mode with sample data.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TDC_PRODUCT_WEB_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so invisible to dpkg-shlibdeps: the browser opener for the web link
# the Wayland platform plugin (without it the window runs through XWayland) and Qt's own
# translations of its standard buttons and dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")

include(CPack)
