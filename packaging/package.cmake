# The Debian package of the desktop program and the command-line tool, with
# their desktop entry, icon and man pages: `make package` (cpack -G DEB).
if(EMSCRIPTEN OR NOT TARGET tidemarl-sim)
  return()
endif()

set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
# Debian keeps man pages compressed; -n leaves the time out, so the package is reproducible.
add_custom_command(OUTPUT ${MAN_DIR}/tidemarl-sim.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
  COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/help_to_man.sh $<TARGET_FILE:tidemarl-sim> tidemarl-sim
          "run a Tidemarl pond without a window" ${PROJECT_VERSION} > ${MAN_DIR}/tidemarl-sim.1
  COMMAND gzip -9nf ${MAN_DIR}/tidemarl-sim.1
  DEPENDS tidemarl-sim ${CMAKE_SOURCE_DIR}/packaging/help_to_man.sh)
add_custom_command(OUTPUT ${MAN_DIR}/tidemarl.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/tidemarl.1 > ${MAN_DIR}/tidemarl.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/tidemarl.1)
add_custom_command(OUTPUT ${MAN_DIR}/tidemarl-sweep.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
  COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/help_to_man.sh ${CMAKE_BINARY_DIR}/tidemarl-sweep tidemarl-sweep
          "run Tidemarl ponds for many seeds and criteria" ${PROJECT_VERSION} > ${MAN_DIR}/tidemarl-sweep.1
  COMMAND gzip -9nf ${MAN_DIR}/tidemarl-sweep.1
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/tidemarl_sweep.py ${CMAKE_SOURCE_DIR}/packaging/help_to_man.sh)
add_custom_command(OUTPUT ${MAN_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${MAN_DIR}/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(man_pages ALL DEPENDS ${MAN_DIR}/tidemarl-sim.1.gz ${MAN_DIR}/tidemarl-sweep.1.gz ${MAN_DIR}/tidemarl.1.gz
                  ${MAN_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${MAN_DIR}/changelog.Debian.gz DESTINATION share/doc/tidemarl)

install(FILES ${MAN_DIR}/tidemarl-sim.1.gz ${MAN_DIR}/tidemarl-sweep.1.gz DESTINATION share/man/man1)
if(TARGET tidemarl)
  install(FILES ${MAN_DIR}/tidemarl.1.gz DESTINATION share/man/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tidemarl.svg DESTINATION share/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidemarl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pond of swimming creatures that evolve while you watch")
set(CPACK_PACKAGE_DESCRIPTION "Tidemarl is an artificial-life simulation: swimbots, small chains of\n\
coloured parts swung by sine-wave muscles, swim, eat, court one another under\n\
one attraction rule chosen for the whole pond, and have children that mix\n\
their parents' genes, so bodies and gaits evolve under natural and sexual\n\
selection. The package holds the desktop program (tidemarl) and a headless\n\
tool for long experiments and benchmarks (tidemarl-sim), and tidemarl-sweep,\n\
which runs and sums up whole experiments over many ponds.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tidemarl maintainers <maintainers@tidemarl.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tidemarl.org")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (SDL2, libpng, the C and C++ runtimes), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tidemarl-sweep, a Python program, runs its ponds through GNU parallel, sums them up with SciPy and
# charts them with gnuplot, and refuses to start without them; ssh and rsync only reach other machines.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-scipy, parallel, gnuplot-nox | gnuplot")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "rsync, openssh-client")
set(CPACK_STRIP_FILES ON)
include(CPack)
