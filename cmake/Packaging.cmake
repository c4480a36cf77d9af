# The installable package: guest-screen_<version>_amd64.deb with the program, the kiosk service and
# the settings file. ./run package makes it from the Release tree; the package test from the tree
# it runs in.
install(TARGETS guest-screen RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/guest-screen.service DESTINATION /lib/systemd/system)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/guest-screen-session DESTINATION libexec/guest-screen)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/session-scope.conf DESTINATION /lib/systemd/system/session-.scope.d
        RENAME guest-screen.conf)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/guest-screen.json DESTINATION /etc/guest-screen
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/guest-screen)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/no-compositor.conf DESTINATION share/doc/guest-screen/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME guest-screen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Guest screen maintainers <guest-screen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Guest-facing order display beside a POS terminal, run as a kiosk")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links come from dpkg-shlibdeps; the rest is what it loads or runs
# (Debian's cage does not start without Xwayland, yet does not depend on it). The kiosk session needs
# logind's PAM module and D-Bus for the seat, and polkit: without it logind refuses to activate the
# session and cage waits for the seat for ever.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, libpam-systemd, dbus, polkitd, cage, xwayland, qt6-wayland, qt6-qpa-plugins, qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtquick-shapes, fonts-roboto-unhinted, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/prerm
    ${PROJECT_SOURCE_DIR}/packaging/postrm ${PROJECT_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
