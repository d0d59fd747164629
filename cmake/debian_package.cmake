# The Debian package, made by CPack from the install rules (`cmake --build build --target
# package`, or `cpack -G DEB` in the build folder): trelvo_<version>_<arch>.deb. CPack rather than
# a debian/ folder: the files, the layout and the version are then said once, here, and the
# package is made from the build already there, into the build folder, with no second build
# and nothing written beside the source tree.

set(debian_dir ${CMAKE_CURRENT_SOURCE_DIR}/data/debian)

# The changelog's latest entry is the version being built.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog)
file(STRINGS ${debian_dir}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^trelvo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/debian/changelog: the latest entry is not ${PROJECT_VERSION}: "
                      "${changelog_top}")
endif()

# The copyright file and the changelog, compressed as the system's documentation is.
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${debian_changelog}
  COMMAND ${GZIP} -9nc ${debian_dir}/changelog > ${debian_changelog}
  DEPENDS ${debian_dir}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(trelvo_changelog ALL DEPENDS ${debian_changelog})
install(FILES ${debian_dir}/copyright ${debian_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvo)
set(CPACK_PACKAGE_VENDOR "The Trelvo developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "The Trelvo developers <trelvo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver drawing an endless random walk of coloured lines")
# The text after the summary, each line indented by one space in the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Trelvo draws an endless random walk of coloured line segments on a black
screen: the walk moves right and down in random steps, wraps at the edges
and takes a new colour at each wrap. A small settings dialog picks its
speed.

It runs under XScreenSaver and MATE's screen saver, which find it in
/usr/libexec/xscreensaver, and from idle daemons and lockers such as
xss-lock, xautolock, xsecurelock, swayidle and hypridle. On Wayland
compositors with the layer shell (sway, Hyprland, KDE Plasma and others)
it runs natively; elsewhere as a fullscreen window. It never locks the
session itself.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links, as dpkg-shlibdeps reads them from it, and those it loads
# only when used, which it cannot see: the Wayland driver's two when it connects, FreeType and
# fontconfig at the first text drawn.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libwayland-client0, libxkbcommon0, libfreetype6, libfontconfig1")
# The dialog's first choice of face (without any font its labels are blank, and it says so), and
# libdbus, loaded when the dialog shows, which puts it on a screen reader's bus (without it the
# dialog runs as ever, unread).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libdbus-1-3")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xss-lock | swayidle")
set(CPACK_STRIP_FILES ON)
# Installed as `cmake --install --prefix /usr` does, into a staging folder, so that what the
# install rules work out from the prefix (the desktop entry's paths) holds in the package,
# whatever prefix the build was configured with.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CPack's own source package would pack the whole source folder, build folders and all: its
# configuration goes where no target is made from it, and package_source is the source release's.
# One that an earlier configure left in the build folder would still bring CPack's target: it goes.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackSourceConfig.unused.cmake)
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/CPackSourceConfig.cmake)
include(CPack)

add_custom_target(package_source
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}
          -DNAME=${PROJECT_NAME}-${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/source_release.cmake
  COMMENT "Making the source release ${PROJECT_NAME}-${PROJECT_VERSION}.tar.xz"
  VERBATIM)
