# The Debian package of the suite (`make package`, or cpack -G DEB in the
# build folder): the same files as `cmake --install`, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fieldsurvey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Field-survey developers <survey@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"field-survey utilities: earth tides, DC job files, serial loggers, angles")
set(CPACK_PACKAGE_DESCRIPTION
"tidetable prints the earth-tide gravity correction for every minute of a
day; jobscan lists the records of a GPS survey job (DC) file; feedwatch
logs an Aliod unit and download receives a G856 dump over a serial line;
degsplit and degjoin convert angles between decimal degrees and degrees,
minutes and seconds.  The earth-tide model comes as a C library (shared
and static, with CMake and pkg-config files) and as the Python 3 module
kel.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Depends: exactly the libraries the binaries load, as dpkg-shlibdeps finds
# them.  The package ships libtide.so, so it gets a shlibs file and the
# ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/deb-dependencies.cmake)

# The programs need no Python; only the module does, and it loads into the
# one interpreter version whose extension suffix it carries.  So Python is
# a suggestion, not a dependency.
if(TARGET kel AND KEL_PYTHON)
	execute_process(COMMAND ${KEL_PYTHON} -c
		"import sys; print('%d.%d;%d.%d' % (sys.version_info[0], sys.version_info[1], sys.version_info[0], sys.version_info[1] + 1))"
		OUTPUT_VARIABLE kel_python_versions OUTPUT_STRIP_TRAILING_WHITESPACE)
	list(GET kel_python_versions 0 this)
	list(GET kel_python_versions 1 next)
	set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3 (>= ${this}), python3 (<< ${next})")
endif()

include(CPack)
