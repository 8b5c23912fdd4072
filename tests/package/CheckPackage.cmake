# Builds the Debian package from this build and checks what it installs: the four programs,
# the schema and demo file, the manual, the desktop entry (valid for desktop-file-validate)
# and the icons. Run by ctest as the test package_contents.
execute_process(COMMAND "${CPACK}" -G DEB WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages "${BUILD_DIR}/parvenox_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${BUILD_DIR}, found: ${packages}")
endif()
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not list ${packages}")
endif()
foreach(path
    ./usr/bin/parvenox ./usr/bin/parvenox-cli ./usr/bin/parvenox-admin ./usr/bin/parvenox-department
    ./usr/share/parvenox/schema/01_tables.sql ./usr/share/parvenox/schema/02_triggers.sql
    ./usr/share/parvenox/schema/03_data.sql ./usr/share/parvenox/publish-demo.json
    ./usr/share/parvenox/templates/Декларация.rtf
    ./usr/share/doc/parvenox/Руководство.html ./usr/share/applications/parvenox.desktop
    ./usr/share/icons/hicolor/48x48/apps/parvenox.png ./usr/share/icons/hicolor/256x256/apps/parvenox.png)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --field ${packages} Depends Recommends OUTPUT_VARIABLE fields)
foreach(dependency libqt6widgets6 libfbclient2 libcurl4 libssl3 libengine-gost-openssl libzip4 libxlsxwriter firebird3.0-server libreoffice)
  string(FIND "${fields}" "${dependency}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not name ${dependency}:\n${fields}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate "${SOURCE_DIR}/packaging/parvenox.desktop" RESULT_VARIABLE valid OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate refuses the desktop entry:\n${report}")
endif()
message(STATUS "package ${packages} checked")
