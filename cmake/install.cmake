# Install rules of the programs: each with its manual page, the sample
# files that the pages and the README name, and the README itself, all in
# the install component `programs`, which the Debian package fieldsurvey
# holds.  The library has its rules in tide/, the Python module in kel/.
# Included from the top-level CMakeLists.txt after every component folder,
# so that all targets are known; a program is installed only when it is
# built.

# The programs; each one's page lies next to its source as NAME.1.
set(FIELDSURVEY_PROGRAMS tidetable jobscan feedwatch download degsplit degjoin
	tidecorrect tideseries)
foreach(program IN LISTS FIELDSURVEY_PROGRAMS)
	if(TARGET ${program})
		get_target_property(source_dir ${program} SOURCE_DIR)
		install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
			COMPONENT programs)
		suite_manual_page(${source_dir}/${program}.1 programs)
	endif()
endforeach()

# The sample files of the pages and the README: the job file of jobscan,
# the feedwatch log of tidecorrect, the ocean-loading files of tidetable
# -l; and the README, which the pages point to for the model's accuracy.
file(GLOB FIELDSURVEY_EXAMPLES CONFIGURE_DEPENDS
	${PROJECT_SOURCE_DIR}/examples/*.dc
	${PROJECT_SOURCE_DIR}/examples/*.log
	${PROJECT_SOURCE_DIR}/examples/*.blq)
# The README as installed speaks of the installed files
# (installed-readme.cmake).
set(installed_readme ${PROJECT_BINARY_DIR}/doc/README.md)
set(kel_dir ${CMAKE_INSTALL_PREFIX})
if(TARGET kel)
	get_target_property(dir kel KEL_INSTALL_DIR)
	set(kel_dir ${CMAKE_INSTALL_PREFIX}/${dir})
endif()
add_custom_command(OUTPUT ${installed_readme}
	COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md
		-DOUTPUT=${installed_readme} -DBINDIR=${CMAKE_INSTALL_FULL_BINDIR}
		-DDOCDIR=${CMAKE_INSTALL_FULL_DOCDIR}
		-DINCLUDEDIR=${CMAKE_INSTALL_FULL_INCLUDEDIR} -DKELDIR=${kel_dir}
		-P ${CMAKE_CURRENT_LIST_DIR}/installed-readme.cmake
	DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/installed-readme.cmake
	VERBATIM)
add_custom_target(installed_readme ALL DEPENDS ${installed_readme})
install(FILES ${FIELDSURVEY_EXAMPLES} ${installed_readme}
	DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
