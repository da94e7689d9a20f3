# Install rules of the suite: the programs with their manual pages and the
# model library with its header, CMake package and pkg-config file (the
# Python module `kel` has its rules in kel/).  Included from the top-level
# CMakeLists.txt after every component folder, so that all targets are
# known; each part is installed only when its target is built.
include(CMakePackageConfigHelpers)

# Each program's page lies next to its source as NAME.1.
set(FIELDSURVEY_PROGRAMS tidetable jobscan feedwatch download degsplit degjoin
	tidecorrect tideseries)
foreach(program IN LISTS FIELDSURVEY_PROGRAMS)
	if(TARGET ${program})
		get_target_property(source_dir ${program} SOURCE_DIR)
		install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
		install(FILES ${source_dir}/${program}.1
			DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
	endif()
endforeach()

# The sample job file that jobscan's manual page lists.
if(TARGET jobscan)
	install(FILES ${PROJECT_SOURCE_DIR}/examples/job.dc
		${PROJECT_SOURCE_DIR}/examples/montpellier.blq
		DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# The sample log of tidecorrect's manual page and the README.
if(TARGET tidecorrect)
	install(FILES ${PROJECT_SOURCE_DIR}/examples/aliod.log
		DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The model library.  The pkg-config file finds its prefix from its own
# place, like the CMake package, so one build installs correctly under any
# --prefix and into the Debian package alike.
install(TARGETS tide tide_shared EXPORT tideTargets
	ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
	LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
	RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tide/include/tide.h
	${PROJECT_SOURCE_DIR}/tide/include/tide_elastic.h
	${PROJECT_SOURCE_DIR}/tide/include/tide_station.h
	DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(TIDE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tide)
install(EXPORT tideTargets NAMESPACE tide:: DESTINATION ${TIDE_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tideConfig.cmake.in
	${PROJECT_BINARY_DIR}/tideConfig.cmake
	INSTALL_DESTINATION ${TIDE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tideConfigVersion.cmake
	COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tideConfig.cmake
	${PROJECT_BINARY_DIR}/tideConfigVersion.cmake
	DESTINATION ${TIDE_CMAKE_DIR})

set(TIDE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${TIDE_PKGCONFIG_DIR}")
	set(TIDE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
	# One ".." for each component of the folder below the prefix.
	string(REGEX REPLACE "[^/]+" ".." up "${TIDE_PKGCONFIG_DIR}")
	set(TIDE_PC_PREFIX "\${pcfiledir}/${up}")
endif()
foreach(dir INCLUDEDIR LIBDIR)
	if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
		set(TIDE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
	else()
		set(TIDE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
	endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tide.pc.in
	${PROJECT_BINARY_DIR}/tide.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tide.pc DESTINATION ${TIDE_PKGCONFIG_DIR})
