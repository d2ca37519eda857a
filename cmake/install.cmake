# Install rules (cmake --install) and the Debian package (cpack -G DEB).
# Each program has its own install(); a program target added later joins with one more.
include(GNUInstallDirs)

set(KORV_APP_ID com.talvan.Korvelonia)

# A package names whoever builds it as its maintainer, as Debian's own tools do: given here, or
# read from DEBFULLNAME and DEBEMAIL. There is no made-up default; without one cpack stops.
set(KORV_PACKAGE_MAINTAINER "" CACHE STRING "the Debian package's maintainer, \"Name <address>\"")
set(KORV_MAINTAINER "${KORV_PACKAGE_MAINTAINER}")
if(NOT KORV_MAINTAINER AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBFULLNAME}" STREQUAL "")
    set(KORV_MAINTAINER "$ENV{DEBEMAIL}")
  else()
    set(KORV_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(NOT KORV_MAINTAINER)
  message(STATUS "No package maintainer: cpack needs -DKORV_PACKAGE_MAINTAINER=\"Name <address>\" "
                 "or DEBFULLNAME and DEBEMAIL")
endif()
set(KORV_LINUX_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/linux)

install(TARGETS korvelonia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(KORV_MAN_PAGES korvelonia)
if(TARGET korvctl)
  install(TARGETS korvctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND KORV_MAN_PAGES korvctl)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # udev reads <prefix>/lib/udev/rules.d only for the /usr prefix (the package's); source
  # installs elsewhere copy the rule to /etc/udev/rules.d as the README says.
  install(FILES ${KORV_LINUX_DIR}/60-korvelonia.rules DESTINATION lib/udev/rules.d)
  install(FILES ${KORV_LINUX_DIR}/${KORV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${KORV_LINUX_DIR}/${KORV_APP_ID}.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/linux/${KORV_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linux/${KORV_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${KORV_LINUX_DIR}/${KORV_APP_ID}.mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${KORV_APP_ID}.xml)
  install(FILES ${KORV_LINUX_DIR}/icons/${KORV_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${KORV_LINUX_DIR}/icons/${size}/${KORV_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # Man pages and the package's changelog, compressed without name or time stamp as Debian wants.
  execute_process(COMMAND date -u -R -d "${KORV_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE KORV_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(${KORV_LINUX_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/linux/changelog @ONLY)
  set(compressed)
  foreach(page ${KORV_MAN_PAGES})
    list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/linux/${page}.1.gz)
    add_custom_command(OUTPUT linux/${page}.1.gz
      COMMAND gzip -9n -c ${KORV_LINUX_DIR}/man/${page}.1 > linux/${page}.1.gz
      DEPENDS ${KORV_LINUX_DIR}/man/${page}.1)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linux/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_command(OUTPUT linux/changelog.gz
    COMMAND gzip -9n -c linux/changelog > linux/changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/linux/changelog)
  add_custom_target(korv_compressed_docs ALL DEPENDS ${compressed} linux/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linux/changelog.gz ${KORV_LINUX_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvelonia)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelonia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR TALVAN)
set(CPACK_PACKAGE_CONTACT "${KORV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tuning tool for the Korvelonia car-audio processor")
set(CPACK_PACKAGE_DESCRIPTION "Korvelonia tunes the six-output Korvelonia car-audio digital signal
processor live over USB HID: parametric equaliser, crossovers, volume, mute,
phase, delay, speaker roles, routing, left/right link, stored scenes, scene
files and firmware upgrades, in Chinese or English.
.
The package's udev rule gives the user at the seat access to the processor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese interface needs a font with its glyphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
if(QT_VERSION_MAJOR EQUAL 6)
  # Qt 6 keeps its windowing plugins (xcb, wayland) in a package of their own.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KORV_LINUX_DIR}/debian/postinst ${KORV_LINUX_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
