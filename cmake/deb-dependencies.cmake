# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE).
# Without dpkg-shlibdeps cpack would make a Debian package that depends on
# nothing at all; refuse instead.
if(CPACK_GENERATOR STREQUAL "DEB")
	cmake_policy(PUSH)
	cmake_policy(SET CMP0109 NEW) # only an executable file counts
	find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
	cmake_policy(POP)
	if(NOT DPKG_SHLIBDEPS)
		message(FATAL_ERROR "dpkg-shlibdeps is needed to find the package's "
			"dependencies: install the Debian package dpkg-dev")
	endif()
endif()
