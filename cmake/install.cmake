# Install rules of the programs: each with its manual page, the sample
# files that the pages and the README name, and the README itself, all in
# the install component `programs`, which the Debian package fieldsurvey
# holds.  The library has its rules in tide/, the Python module in kel/.
# Included from the top-level CMakeLists.txt after every component folder,
# so that all targets are known; a program is installed only when it is
# built.

# The programs and the scripts, each named by its manual page, which lies
# next to its source as NAME.1; the checks of the installed suite
# (tests/install) take their pages from these lists, with kel's page.
set(FIELDSURVEY_PROGRAM_PAGES tidetable/tidetable.1 jobscan/jobscan.1
	feedwatch/feedwatch.1 download/download.1 angles/degsplit.1
	angles/degjoin.1 tidecorrect/tidecorrect.1 tideseries/tideseries.1
	gravadjust/gravadjust.1)
# The scripts: tideplot, made into the build tree with the suite's
# version (tideplot/CMakeLists.txt).
set(FIELDSURVEY_SCRIPT_PAGES tideplot/tideplot.1)
# The programs and scripts this build installs, by name, for the tests
# that go over every program (tests/cli/programs.tsv).
set(FIELDSURVEY_PROGRAMS)
foreach(page IN LISTS FIELDSURVEY_PROGRAM_PAGES)
	get_filename_component(program ${page} NAME_WE)
	if(TARGET ${program})
		list(APPEND FIELDSURVEY_PROGRAMS ${program})
		install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
			COMPONENT programs)
		suite_manual_page(${PROJECT_SOURCE_DIR}/${page} programs)
	endif()
endforeach()
foreach(page IN LISTS FIELDSURVEY_SCRIPT_PAGES)
	get_filename_component(script ${page} NAME_WE)
	get_filename_component(folder ${page} DIRECTORY)
	list(APPEND FIELDSURVEY_PROGRAMS ${script})
	install(PROGRAMS ${PROJECT_BINARY_DIR}/${folder}/${script}
		DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
	suite_manual_page(${PROJECT_SOURCE_DIR}/${page} programs)
endforeach()

# The sample files of the pages and the README: the job file of jobscan,
# the feedwatch log of tidecorrect, the ocean-loading files of tidetable
# -l, the Earth-orientation files of -p; and the README, which the pages point to for the model's accuracy.
file(GLOB FIELDSURVEY_EXAMPLES CONFIGURE_DEPENDS
	${PROJECT_SOURCE_DIR}/examples/*.dc
	${PROJECT_SOURCE_DIR}/examples/*.log
	${PROJECT_SOURCE_DIR}/examples/*.blq
	${PROJECT_SOURCE_DIR}/examples/CG-6_TestData.dat
	${PROJECT_SOURCE_DIR}/examples/CG-5_TestData.txt
	${PROJECT_SOURCE_DIR}/examples/test_BurrisData.txt)
# The Earth-orientation files of -p that the README's examples read, one
# of each layout, cut to a few years: the test suite's samples.
set(FIELDSURVEY_ORIENTATION_SAMPLES eopc04_IAU2000.2020-2021
	finals2000A.2021-2023 etpolut1.2022-2024.dat)
list(TRANSFORM FIELDSURVEY_ORIENTATION_SAMPLES
	PREPEND ${PROJECT_SOURCE_DIR}/tests/tide/earth-orientation/)
list(APPEND FIELDSURVEY_EXAMPLES ${FIELDSURVEY_ORIENTATION_SAMPLES})
# The README as installed speaks of the installed files
# (installed-readme.cmake), under the prefix it is installed to, which
# `cmake --install --prefix` may choose after the build.
set(installed_readme ${PROJECT_BINARY_DIR}/doc/README.md)
set(kel_dir "")
if(TARGET kel)
	get_target_property(kel_dir kel KEL_INSTALL_DIR)
endif()
set(readme_settings "")
foreach(dir BINDIR DOCDIR INCLUDEDIR)
	if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
		string(APPEND readme_settings "set(${dir} \"${CMAKE_INSTALL_${dir}}\")\n")
	else()
		string(APPEND readme_settings
			"set(${dir} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${dir}}\")\n")
	endif()
endforeach()
install(CODE "${readme_settings}
set(KELDIR \"\${CMAKE_INSTALL_PREFIX}/${kel_dir}\")
set(SOURCE \"${PROJECT_SOURCE_DIR}/README.md\")
set(OUTPUT \"${installed_readme}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/installed-readme.cmake\")
" COMPONENT programs)
install(FILES ${FIELDSURVEY_EXAMPLES} ${installed_readme}
	DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)

# Programs find the shared library by its soname through ld.so's cache:
# installed by root into the system (no DESTDIR, which a package build
# sets, and dpkg's trigger runs ldconfig there), the cache is made anew
# here.  Under a prefix of a user's, LD_LIBRARY_PATH names the folder.
install(CODE [[
if("$ENV{DESTDIR}" STREQUAL "")
	execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
	find_program(SUITE_LDCONFIG ldconfig PATHS /sbin /usr/sbin)
	if(uid STREQUAL "0" AND SUITE_LDCONFIG)
		message(STATUS "Running ldconfig")
		execute_process(COMMAND "${SUITE_LDCONFIG}")
	endif()
endif()
]] COMPONENT libtide)
