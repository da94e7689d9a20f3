# Makes the Debian package with CPACK from CPACK_CONFIG in WORK_DIR,
# unpacks it with DPKG_DEB and checks that it holds the same files, with
# the same contents, as the installation in PREFIX, and that it depends on
# no Python and, if RUNTIME_DEPENDS (a comma-separated list) is given, on
# exactly those packages.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK_DIR}
	RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "cpack failed: ${status}")
endif()
file(GLOB deb ${WORK_DIR}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
	message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${deb}")
endif()

cmake_minimum_required(VERSION 3.20)

set(root ${WORK_DIR}/contents)
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${deb} Depends Suggests
	OUTPUT_VARIABLE fields RESULT_VARIABLE status)
message("${fields}")
if(NOT status EQUAL 0 OR NOT fields MATCHES "Depends: [^\n]*libc6")
	message(SEND_ERROR "the package does not depend on libc6")
endif()
if(fields MATCHES "Depends: [^\n]*python")
	message(SEND_ERROR "the package depends on Python")
endif()
if(RUNTIME_DEPENDS)
	string(REGEX MATCH "Depends: [^\n]*" depends "${fields}")
	string(REGEX REPLACE "^Depends: | \\([^)]*\\)" "" depends "${depends}")
	string(REPLACE ", " ";" depends "${depends}")
	string(REPLACE "," ";" expected_depends "${RUNTIME_DEPENDS}")
	list(SORT depends)
	list(SORT expected_depends)
	if(NOT depends STREQUAL expected_depends)
		message(SEND_ERROR "the package depends on ${depends}, "
			"not ${expected_depends}")
	endif()
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
file(GLOB_RECURSE packaged RELATIVE ${root}/usr ${root}/*)
list(SORT installed)
list(SORT packaged)
if(NOT installed STREQUAL packaged)
	string(REPLACE ";" "\n  " installed "${installed}")
	string(REPLACE ";" "\n  " packaged "${packaged}")
	message(FATAL_ERROR "files differ.\ninstalled:\n  ${installed}\n"
		"packaged under /usr:\n  ${packaged}")
endif()
foreach(file IN LISTS installed)
	file(SHA256 ${PREFIX}/${file} a)
	file(SHA256 ${root}/usr/${file} b)
	if(NOT a STREQUAL b)
		message(SEND_ERROR "${file} differs between install and package")
	endif()
	message("  ${file}")
endforeach()
