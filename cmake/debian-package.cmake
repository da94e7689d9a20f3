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
day, and tidecorrect puts it on every record of a gravity log; jobscan
lists the records of a GPS survey job (DC) file; feedwatch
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
# ldconfig trigger.  The shlibs file is written here, for CPack's own would
# want a soname of every shared object, the Python module's too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/deb-dependencies.cmake)
if(TARGET tide_shared)
	file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/debian/shlibs CONTENT
"libtide $<TARGET_PROPERTY:tide_shared,SOVERSION> ${CPACK_PACKAGE_NAME} (= ${CPACK_PACKAGE_VERSION})
")
	set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/shlibs)
endif()

# The programs need no Python; only the module does, and it loads into
# every Python 3 from the oldest its stable interface names.  So Python is
# a suggestion, not a dependency.
if(TARGET kel)
	get_target_property(oldest kel KEL_OLDEST_PYTHON)
	set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3 (>= ${oldest})")
endif()

# Every install component but those meant for `cmake --install` alone.
get_cmake_property(components COMPONENTS)
get_property(unpackaged GLOBAL PROPERTY UNPACKAGED_COMPONENTS)
if(unpackaged)
	list(REMOVE_ITEM components ${unpackaged})
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS)
foreach(component IN LISTS components)
	list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
		${PROJECT_BINARY_DIR} ${PROJECT_NAME} ${component} /)
endforeach()

include(CPack)
