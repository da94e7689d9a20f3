# Files that Debian ships compressed: manual pages and changelogs, with
# gzip -9n as dh_compress does it (no name or time stamp in the header, so
# that a rebuild gives the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED DOC "gzip, for the manual pages")

# suite_gzip(NAME SOURCE OUTPUT): makes OUTPUT, the gzip-compressed copy
# of SOURCE, with the default target, through the custom target NAME.
function(suite_gzip name source output)
	string(REGEX REPLACE "\\.gz$" "" copy "${output}")
	get_filename_component(dir "${output}" DIRECTORY)
	add_custom_command(OUTPUT "${output}"
		COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
		COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
		COMMAND "${GZIP_PROGRAM}" -9nf "${copy}"
		DEPENDS "${source}" VERBATIM)
	add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()

# suite_manual_page(PAGE COMPONENT): the manual page PAGE (a file named
# NAME.SECTION), with the suite's version where it says @PROJECT_VERSION@,
# compressed into <build>/man/manSECTION, the manual tree that env.sh puts
# on MANPATH, and installed from there into COMPONENT.
function(suite_manual_page page component)
	get_filename_component(name "${page}" NAME)
	string(REGEX REPLACE ".*\\.([1-9])[^.]*$" "\\1" section "${name}")
	set(output "${PROJECT_BINARY_DIR}/man/man${section}/${name}.gz")
	set(versioned "${PROJECT_BINARY_DIR}/man/versioned/${name}")
	configure_file("${page}" "${versioned}" @ONLY)
	suite_gzip(manual_page_${name} "${versioned}" "${output}")
	install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
		COMPONENT ${component})
endfunction()
