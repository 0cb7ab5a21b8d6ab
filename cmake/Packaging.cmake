# Debian packages of the game (spinshot) and of its leaderboard server (spinshot-server, with
# its systemd unit), made by `cpack -G DEB` in a build configured for /usr; scripts/package.sh
# does that, checks them with lintian and installs, starts and removes them.
include(GNUInstallDirs)

set(SPIN_PACKAGE_MAINTAINER "Spinshot developers <packages@spinshot.com>" CACHE STRING
  "Maintainer field of the Debian packages")
set(SPIN_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
  "Where the server's systemd unit is installed, under the prefix")

# What Debian wants in every package's documentation folder: the copyright file and the
# changelog, compressed the way dh_compress does it (the same bytes at every build).
set(spin_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${spin_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${spin_changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)

# The server's unit names the installed binary and documentation, wherever the prefix is; the
# copy in server/ is for a hand install under /usr/local.
file(READ ${CMAKE_SOURCE_DIR}/server/spinshot-server.service spin_unit)
string(REGEX REPLACE "^(#[^\n]*\n)+" "" spin_unit "${spin_unit}")
string(REPLACE "/usr/local/bin/" "${CMAKE_INSTALL_FULL_BINDIR}/" spin_unit "${spin_unit}")
string(REPLACE "/usr/local/share/doc/spinshot/" "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/spinshot-server/" spin_unit
  "${spin_unit}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/spinshot-server.service "${spin_unit}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/spinshot-server.service)

# Manual pages made from each program's --help, so that they say what the program does; a
# build without help2man goes without them.
find_program(SPIN_HELP2MAN help2man)
set(spin_man_pages)
function(spin_man_page program section summary component)
  set(man ${CMAKE_BINARY_DIR}/packaging/${program}.${section}.gz)
  add_custom_command(OUTPUT ${man}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${SPIN_HELP2MAN} --no-info --no-discard-stderr
      --version-string=${PROJECT_VERSION} --section=${section} --name=${summary} $<TARGET_FILE:${program}>
      | gzip -9n > ${man}
    DEPENDS ${program} VERBATIM)
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
  set(spin_man_pages ${spin_man_pages} ${man} PARENT_SCOPE)
endfunction()
if(SPIN_HELP2MAN)
  spin_man_page(spinshot 6 "puzzle shooter on a spinning stage" game)
  spin_man_page(spinshot-server 8 "leaderboard server of the Spinshot game" server)
endif()
add_custom_target(spin_package_docs ALL DEPENDS ${spin_changelog_gz} ${spin_man_pages})

foreach(package spinshot spinshot-server)
  if(package STREQUAL "spinshot")
    set(component game)
  else()
    set(component server)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${spin_changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/spinshot-server.service DESTINATION ${SPIN_SYSTEMD_UNIT_DIR}
  COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/docs/server.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/spinshot-server
  COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spinshot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Spinshot developers")
set(CPACK_PACKAGE_CONTACT ${SPIN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE spinshot)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME spinshot)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Opened at run time (SDL_mixer when the sound device opens, librsvg when a sprite is first
# drawn from its source) or read by path (the fonts), so the shared-library scan cannot see
# them. The HTTP module's own libraries it finds in the module.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
  "libsdl2-mixer-2.0-0, librsvg2-2, fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_DESCRIPTION "puzzle shooter on a spinning stage
Each level is a spinning arrangement of rings and walls that carries targets.
The launcher orbits the stage, and every tap fires one ball towards its centre:
time the shot so that it collects every point and enough gems before the moves
or the clock run out. Two modes, three stars a level, a leaderboard with
country flags, and six languages: English, Chinese, Vietnamese, Thai,
Indonesian and Japanese.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME spinshot-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS geoip-database)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/server/postinst ${CMAKE_SOURCE_DIR}/packaging/server/prerm
  ${CMAKE_SOURCE_DIR}/packaging/server/postrm)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "leaderboard server of the Spinshot game
Accounts, scores, leaderboards and player profiles for Spinshot over HTTP, on
SQLite or on PostgreSQL with an optional Redis rank index. The package starts
it as a systemd service on 127.0.0.1:8080 with its board in
/var/lib/spinshot-server.")

include(CPack)
