# The Debian package: install rules for the shipped programs (the desktop
# program QPN2 and the command-line tool qpn) with the launcher, menu entry,
# icons, manual pages and documents, and CPack's DEB generator.
# scripts/package configures with -DQPN_PACKAGE=ON, builds only the shipped
# targets and qpn_package_files, and runs cpack.
option(QPN_PACKAGE "Build the Debian package's files (needs rsvg-convert and gzip)" OFF)
if(NOT QPN_PACKAGE)
  return()
endif()

set(pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)

# The package's version is the project's; its changelog must say so.
file(STRINGS ${pkg_src}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^qpn2 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${changelog_head}'; "
                      "its first entry must be for version ${PROJECT_VERSION}")
endif()

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# Icons drawn for each size from the one scalable picture; the changelog
# and manual pages compressed as Debian wants them (gzip -9n: no name, no date).
set(icon_sizes 16 24 32 48 64 128 256)
set(package_files)
foreach(size IN LISTS icon_sizes)
  set(png ${pkg_out}/icons/${size}x${size}/qpn2.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${pkg_src}/qpn2.svg
    DEPENDS ${pkg_src}/qpn2.svg VERBATIM)
  list(APPEND package_files ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

foreach(doc changelog man/qpn.1 man/qpn2.1)
  get_filename_component(name ${doc} NAME)
  set(gz ${pkg_out}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${pkg_src}/${doc} ${pkg_out}/${name}
    COMMAND ${GZIP} -9nf ${pkg_out}/${name}
    DEPENDS ${pkg_src}/${doc} VERBATIM)
  list(APPEND package_files ${gz})
endforeach()
add_custom_target(qpn_package_files ALL DEPENDS ${package_files})

# Every directory the package makes is rwxr-xr-x, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The package's install step builds the shipped targets only, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS QPN2 RUNTIME DESTINATION lib/qpn2)
install(TARGETS qpn RUNTIME DESTINATION bin)
install(PROGRAMS ${pkg_src}/qpn2 DESTINATION bin)
install(FILES ${pkg_src}/qpn2.desktop DESTINATION share/applications)
install(FILES ${pkg_src}/qpn2.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${pkg_out}/qpn.1.gz ${pkg_out}/qpn2.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${pkg_src}/copyright ${pkg_out}/changelog.gz
        DESTINATION share/doc/qpn2)
# The user guide scripts/manual built (scripts/package builds it first): the
# program's 操作説明書 opens /usr/share/qpn2/qpn2-manual.pdf; the documents
# folder links to it.
set(QPN_MANUAL_PDF "" CACHE FILEPATH "The user guide to package (built by scripts/manual)")
if(QPN_MANUAL_PDF)
  install(FILES ${QPN_MANUAL_PDF} DESTINATION share/qpn2)
  file(MAKE_DIRECTORY ${pkg_out}/doc)
  file(CREATE_LINK ../../qpn2/qpn2-manual.pdf ${pkg_out}/doc/qpn2-manual.pdf SYMBOLIC)
  install(FILES ${pkg_out}/doc/qpn2-manual.pdf DESTINATION share/doc/qpn2)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qpn2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QPN2 maintainers <maintainers@users.noreply.c-seed-b3739b41.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries from dpkg-shlibdeps; the fonts and the platform plugins Qt loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fixed-asset register for Japanese non-profit corporations
Keeps the fixed assets of one social-welfare, school or public-interest
corporation per register folder: the yearly depreciation under the Japanese
statutory methods, the drawdown of the national-subsidy reserve, and the
ledgers and statements the corporation files. The desktop program is started
from the menu or with qpn2 (on ~/QPN2 by default); the command-line tool qpn
works on the same register folders.")
include(CPack)
