# The Debian packages of the suite (`make package`, or cpack -G DEB in the
# build folder), one for each install component, split as Debian ships
# such software:
#
#   package       component    holds
#   fieldsurvey   programs     the programs, their pages, the sample files
#                              and the README
#   libtide1      libtide      the shared library, under its soname
#   libtide-dev   libtide_dev  the headers, the static library, the link
#                              name, the CMake and pkg-config files
#   python3-kel   kel          the Python 3 module, in Debian's python3
#                              folder, and its page
#
# Each holds the files of its component as `cmake --install` puts them,
# under /usr, and a copyright file and changelog of its own.  The binaries
# are stripped as dh_strip does it: the debug information goes into a
# PACKAGE-dbgsym .ddeb beside each package, found through its build ID;
# the static library loses its own (deb-strip.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs libtide libtide_dev kel)
set(CPACK_PACKAGE_NAME fieldsurvey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Field-survey developers <survey@example.org>")
set(CPACK_DEBIAN_PACKAGE_SOURCE fieldsurvey)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-strip.cmake)

# Depends: the libraries that the binaries load, as dpkg-shlibdeps finds
# them, and the packages of ours that each needs.  The programs and kel link
# the static library, so that they also run from the build tree or a copy
# with no library path; they need no libtide1.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/deb-dependencies.cmake)
get_target_property(tide_soversion tide_shared SOVERSION)
set(tide_runtime libtide${tide_soversion})

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME fieldsurvey)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SUGGESTS python3-kel)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
"field-survey utilities: earth tides, DC job files, serial loggers, angles
tidetable prints the earth-tide gravity correction for every minute of a
day, and tidecorrect puts it on every record of a gravity log; jobscan
lists the records of a GPS survey job (DC) file; feedwatch logs an Aliod
unit and download receives a G856 dump over a serial line; degsplit and
degjoin convert angles between decimal degrees and degrees, minutes and
seconds.")

set(CPACK_DEBIAN_LIBTIDE_PACKAGE_NAME ${tide_runtime})
set(CPACK_DEBIAN_LIBTIDE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBTIDE_DESCRIPTION
"earth-tide gravity correction library
The model of tidetable as a C library: the tidal acceleration of gravity
from the Moon and the Sun at a station and a moment, in microgal, from the
classical series or from an elastic-Earth model with ocean loading.
.
This package holds the shared library.")

set(CPACK_DEBIAN_LIBTIDE_DEV_PACKAGE_NAME libtide-dev)
set(CPACK_DEBIAN_LIBTIDE_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBTIDE_DEV_PACKAGE_DEPENDS
	"${tide_runtime} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBTIDE_DEV_DESCRIPTION
"earth-tide gravity correction library - development files
The model of tidetable as a C library: the tidal acceleration of gravity
from the Moon and the Sun at a station and a moment, in microgal, from the
classical series or from an elastic-Earth model with ocean loading.
.
This package holds the headers, the static library and the files with
which pkg-config and CMake's find_package find the library.")

# The module loads into every Python 3 from the oldest whose stable
# interface it is built against.
get_target_property(kel_oldest_python kel KEL_OLDEST_PYTHON)
set(CPACK_DEBIAN_KEL_PACKAGE_NAME python3-kel)
set(CPACK_DEBIAN_KEL_PACKAGE_SECTION python)
set(CPACK_DEBIAN_KEL_PACKAGE_DEPENDS "python3 (>= ${kel_oldest_python})")
set(CPACK_DEBIAN_KEL_PACKAGE_SUGGESTS fieldsurvey)
set(CPACK_DEBIAN_KEL_DESCRIPTION
"earth-tide gravity correction for Python 3
The module kel gives Python 3 scripts the earth-tide model of tidetable:
kel.tide and kel.tide_elastic return the tidal acceleration of gravity
from the Moon and the Sun at a station and a moment, in microgal.")

# The library's shlibs entry, from which dpkg-shlibdeps makes the
# dependency of a program built against it, and the trigger by which
# libc-bin runs ldconfig once after the packages of a run (the
# activate-noawait form, as dh_makeshlibs writes it).
file(WRITE ${PROJECT_BINARY_DIR}/debian/${tide_runtime}/shlibs
"libtide ${tide_soversion} ${tide_runtime} (>= ${PROJECT_VERSION})
")
file(WRITE ${PROJECT_BINARY_DIR}/debian/${tide_runtime}/triggers
"activate-noawait ldconfig
")
set(CPACK_DEBIAN_LIBTIDE_PACKAGE_CONTROL_EXTRA
	${PROJECT_BINARY_DIR}/debian/${tide_runtime}/shlibs
	${PROJECT_BINARY_DIR}/debian/${tide_runtime}/triggers)
set(CPACK_DEBIAN_LIBTIDE_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-library-scripts.cmake)

# Every package's copyright file, in Debian's machine-readable format with
# the licence of the tree (LICENSE, the ISC licence), and its changelog,
# compressed.  They belong to
# the packages only: `cmake --install` leaves them out.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE suite_licence)
string(REGEX REPLACE "^Copyright \\(c\\) ([^\n]*)\n\n" "" suite_licence_text
	"${suite_licence}")
set(suite_copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n+$" "" suite_licence_text "${suite_licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" suite_licence_text "${suite_licence_text}")
string(REPLACE "\n" "\n " suite_licence_text " ${suite_licence_text}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${suite_copyright_holder}
License: ISC
${suite_licence_text}
")
suite_gzip(debian_changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
	${PROJECT_BINARY_DIR}/debian/changelog.gz)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
	string(TOUPPER ${component} upper)
	install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
		${PROJECT_BINARY_DIR}/debian/changelog.gz
		DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
		COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
