# Installation as Linux desktop software and the Debian package (cmake --build build --target
# package, or scripts/package). The programs go to /usr/bin; what they read at run time to
# /usr/share/parvenox (found relative to the executable: ../share/parvenox); the manual to
# /usr/share/doc/parvenox; the desktop entry and its icons to the freedesktop places.
set(PARVENOX_DATA_DESTINATION share/parvenox)
set(PARVENOX_DOC_DESTINATION share/doc/parvenox)

install(TARGETS parvenox parvenox-cli parvenox-admin parvenox-department RUNTIME DESTINATION bin)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/schema/" DESTINATION "${PARVENOX_DATA_DESTINATION}/schema"
        FILES_MATCHING PATTERN "*.sql")
install(FILES "${CMAKE_SOURCE_DIR}/tools/department/demo/publish-demo.json" DESTINATION "${PARVENOX_DATA_DESTINATION}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/templates/" DESTINATION "${PARVENOX_DATA_DESTINATION}/templates"
        FILES_MATCHING PATTERN "*.rtf")
install(FILES "${CMAKE_SOURCE_DIR}/docs/Руководство.html" "${CMAKE_SOURCE_DIR}/README.md"
        DESTINATION "${PARVENOX_DOC_DESTINATION}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/parvenox.desktop" DESTINATION share/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/icons/parvenox-${size}.png"
          DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME parvenox.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvenox)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Medicine demand requests, beneficiary register and exchange with the regional health Department")
set(CPACK_PACKAGE_CONTACT "Parvenox developers <parvenox@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries (Qt 6, the Firebird client, libcurl, OpenSSL, libzip, libxlsxwriter,
# pugixml, sqlite for the stand-in) are found by dpkg-shlibdeps; what is loaded at run time
# without a link is named here: the GOST engine of OpenSSL and Qt's platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libengine-gost-openssl, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server, libreoffice-writer, libreoffice-calc, xdg-utils")
include(CPack)
