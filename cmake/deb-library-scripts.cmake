# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package that holds a shared library under /usr/lib a
# postinst and a postrm that call ldconfig.  The library's package has the
# ldconfig trigger instead, as Debian's own libraries do, and with the
# scripts it could not be installed where no shell can run them (a root
# for dpkg --root, a fresh chroot): so it is unpacked with dpkg-deb and
# packed again without them.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
	get_filename_component(name "${deb}" NAME)
	if(NOT name MATCHES "^${CPACK_DEBIAN_LIBTIDE_PACKAGE_NAME}_.*\\.deb$")
		continue()
	endif()
	set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig-calls")
	file(REMOVE_RECURSE "${tree}")
	execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${deb}" "${tree}"
		RESULT_VARIABLE status)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
	endif()
	file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
	execute_process(COMMAND "${DPKG_DEB}" --root-owner-group -Zgzip
		--build "${tree}" "${deb}"
		OUTPUT_QUIET RESULT_VARIABLE status)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "dpkg-deb cannot pack ${deb} again")
	endif()
	file(REMOVE_RECURSE "${tree}")
endforeach()
