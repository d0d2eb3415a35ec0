# Installing like a Linux program: the programs in bin/, the driver module in lib/tormix/,
# data in share/tormix/ (where ProgramFilesOf looks when the program runs from a prefix),
# manual pages made from the programs' own help, the desktop entry with its icon and file
# types, and the bash completion made from tormix-cli's commands and device table. All of
# it is built with the programs, so an install or a package takes what the build made.

find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(BASH bash REQUIRED)
set(TORMIX_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(TORMIX_GENERATED_DIR "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${TORMIX_GENERATED_DIR}")

# tormix_manual_page(PROGRAM NAME <what it is> HELP_OPTION <option> INCLUDE <file>):
# PROGRAM.1.gz, compressed as Debian wants it, from what `PROGRAM HELP_OPTION` prints.
function(tormix_manual_page program)
  cmake_parse_arguments(arg "" "NAME;HELP_OPTION;INCLUDE" "" ${ARGN})
  set(page "${TORMIX_GENERATED_DIR}/${program}.1")
  add_custom_command(
    OUTPUT "${page}.gz"
    COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${arg_NAME}" "--help-option=${arg_HELP_OPTION}"
            "--include=${arg_INCLUDE}" "--output=${page}" "$<TARGET_FILE:${program}>"
    COMMAND "${GZIP}" -9nf "${page}"
    DEPENDS ${program} "${arg_INCLUDE}"
    COMMENT "Writing the manual page ${program}(1)"
    VERBATIM)
  add_custom_target(${program}-manual ALL DEPENDS "${page}.gz")
  install(FILES "${page}.gz" DESTINATION share/man/man1)
endfunction()

install(TARGETS tormix-cli RUNTIME DESTINATION bin)
install(TARGETS tormixio LIBRARY DESTINATION lib/tormix)
tormix_manual_page(tormix-cli NAME "read, program and verify devices through the Tormix adapter"
                   HELP_OPTION "help --all" INCLUDE "${TORMIX_PACKAGING_DIR}/tormix-cli.h2m")

set(completion "${TORMIX_GENERATED_DIR}/tormix-cli")
add_custom_command(
  OUTPUT "${completion}"
  COMMAND "${BASH}" "${TORMIX_PACKAGING_DIR}/make-completion.sh" "$<TARGET_FILE:tormix-cli>"
          "${TORMIX_PACKAGING_DIR}/tormix-cli-completion.bash" "${completion}"
  DEPENDS tormix-cli "${TORMIX_PACKAGING_DIR}/make-completion.sh" "${TORMIX_PACKAGING_DIR}/tormix-cli-completion.bash"
  COMMENT "Writing the bash completion of tormix-cli"
  VERBATIM)
add_custom_target(tormix-cli-completion ALL DEPENDS "${completion}")
install(FILES "${completion}" DESTINATION share/bash-completion/completions)

if(TORMIX_WITH_QT)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  install(TARGETS tormix RUNTIME DESTINATION bin)
  install(FILES "${PROJECT_SOURCE_DIR}/shell/program/help/tormix23.html" DESTINATION share/tormix)
  tormix_manual_page(tormix NAME "the Tormix workbench for the adapter on a PC's printer port"
                     HELP_OPTION "--help" INCLUDE "${TORMIX_PACKAGING_DIR}/tormix.h2m")

  install(FILES "${TORMIX_PACKAGING_DIR}/tormix.desktop" DESTINATION share/applications)
  install(FILES "${TORMIX_PACKAGING_DIR}/tormix-mime.xml" DESTINATION share/mime/packages RENAME tormix.xml)
  install(FILES "${TORMIX_PACKAGING_DIR}/tormix.svg" DESTINATION share/icons/hicolor/scalable/apps)
  set(icons "")
  foreach(size 48 256)
    set(icon "${TORMIX_GENERATED_DIR}/icons/${size}x${size}/tormix.png")
    add_custom_command(
      OUTPUT "${icon}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${TORMIX_GENERATED_DIR}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" --width=${size} --height=${size} --output=${icon} "${TORMIX_PACKAGING_DIR}/tormix.svg"
      DEPENDS "${TORMIX_PACKAGING_DIR}/tormix.svg"
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND icons "${icon}")
    install(FILES "${icon}" DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(tormix-icons ALL DEPENDS ${icons})
endif()

# The package's documentation: the README (its "Real hardware" section is what the
# post-install message points at), the copyright and the changelog.
# The project has no list address yet; a release sets the real one.
set(TORMIX_MAINTAINER "Tormix developers <tormix-devel@example.org>" CACHE STRING
    "The package's maintainer, as the Debian control file names them")
configure_file("${TORMIX_PACKAGING_DIR}/changelog.in" "${TORMIX_GENERATED_DIR}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${TORMIX_GENERATED_DIR}/changelog.gz"
  COMMAND "${GZIP}" -9nkf "${TORMIX_GENERATED_DIR}/changelog"
  DEPENDS "${TORMIX_GENERATED_DIR}/changelog"
  VERBATIM)
add_custom_target(tormix-changelog ALL DEPENDS "${TORMIX_GENERATED_DIR}/changelog.gz")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${TORMIX_PACKAGING_DIR}/copyright"
              "${TORMIX_GENERATED_DIR}/changelog.gz" DESTINATION share/doc/tormix)

# The Debian package (scripts/package.sh): its dependencies come from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tormix)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${TORMIX_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xvfb)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${TORMIX_PACKAGING_DIR}/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for a device programmer on the PC's printer port")
# CPack puts the summary first; this is the long description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tormix reads, programs, verifies, blank-checks and erases serial and parallel
EEPROMs, flash and EPROMs and the memories of microcontrollers through a small
adapter on a PC's printer port. It edits images in a hex editor (binary, Intel
HEX, S-record), records the adapter's inputs as a logic analyser, runs scripts
and has a pulse generator, a frequency meter and a COM monitor.
.
It runs on a simulated bench by default, so it can be tried without hardware;
tormix-cli does the same work from the command line.")
include(CPack)
