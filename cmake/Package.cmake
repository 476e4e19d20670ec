# The Debian packages (scripts/package.sh: cpack -G DEB from the package
# preset's release build for /usr). fmtinput, for developers and script
# writers alike: the static libraries, the headers, the CMake package, the
# pkg-config file, and formatted-input with its man page, its shell
# completions and its form file's schema; the licence and the changelog
# where Debian keeps them. With FI_BUILD_PYTHON, python3-fmtinput: the
# Python module (the install rules' "python" component). Not the
# demonstration: the package preset leaves FI_BUILD_DEMO off.

# /usr/share/doc/<package>/: the licence as "copyright" and the changelog
# compressed as "changelog.gz" (gzip -9n, as Debian's policy asks).
# CMAKE_INSTALL_DOCDIR is share/doc/fmtinput, the package's name.
set(fi_changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
fi_gzip(fi_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${fi_changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${fi_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Maintainer field: a name and an address, as Debian requires. Set it
# when building a package others will install (-DFI_PACKAGE_MAINTAINER=
# "Name <address>"); by default it is that of DEBFULLNAME and DEBEMAIL, which
# Debian's own tools (dch, debmake) read, else the project's placeholder,
# whose .invalid address says plainly that nobody reads it.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(fi_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(fi_maintainer "fmtinput maintainers <maintainers@fmtinput.invalid>")
endif()
set(FI_PACKAGE_MAINTAINER "${fi_maintainer}" CACHE STRING
  "The Maintainer field of the Debian package: \"Name <address>\"")
# A build folder configured before 0.4 holds the old default, which had no
# address.
if(FI_PACKAGE_MAINTAINER STREQUAL "The formatted-input contributors")
  set_property(CACHE FI_PACKAGE_MAINTAINER PROPERTY VALUE "${fi_maintainer}")
endif()
if(NOT FI_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "FI_PACKAGE_MAINTAINER must be \"Name <address>\", not \"${FI_PACKAGE_MAINTAINER}\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${FI_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description: CPack puts the summary above it as the first line
# and indents every line, an empty one as " .".
set(CPACK_PACKAGE_DESCRIPTION
  "A formatted single-line input editor for text terminals of any size: a
field laid into a format such as (999) 999-9999 takes only what each
position allows and keeps the format's punctuation fixed; forms of such
fields, with rules, on the whole terminal or inline below a prompt.

This package holds the C++ library (static, C++20 or later) with its
headers, CMake package and pkg-config file, and formatted-input, masked
prompts and forms for shell scripts, with its man page and completions
for bash, zsh and fish.")
# The Depends of the programs' shared libraries come from dpkg-shlibdeps
# (Debian's dpkg-dev); to them CPack adds what a user of the static
# libraries builds with: utf8proc's development files, and pkg-config, which
# the CMake package uses to find utf8proc.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "libutf8proc-dev, pkgconf | pkg-config")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SUGGESTS "bash-completion")

# One package a component: every install rule without a COMPONENT is
# fmtinput's ("Unspecified"), the Python module's rules python3-fmtinput's.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME ${PROJECT_NAME})
# Each package's description starts with its own summary line.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake)
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${PROJECT_DESCRIPTION}\n${CPACK_PACKAGE_DESCRIPTION}")
if(FI_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-${PROJECT_NAME})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # Built for this python3 (its ABI's extension suffix): that version alone.
  string(REPLACE "." ";" fi_python_parts "${FI_PYTHON_VERSION}")
  list(GET fi_python_parts 0 fi_python_major)
  list(GET fi_python_parts 1 fi_python_minor)
  math(EXPR fi_python_next "${fi_python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${FI_PYTHON_VERSION}), python3 (<< ${fi_python_major}.${fi_python_next})")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Masked prompts and forms on the terminal for Python
fmtinput.prompt() asks for one value in a field laid into a format such as
(999) 999-9999, which takes only what each position allows; fmtinput.form()
asks for several, with the rules and field kinds of formatted-input. Both
draw on the controlling terminal, inline by default, and raise Cancelled,
TimedOut or KeyboardInterrupt as the user leaves.")
endif()

include(CPack)
