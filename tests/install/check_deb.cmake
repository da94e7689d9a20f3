# Makes the Debian package with CPACK from CPACK_CONFIG in WORK_DIR,
# unpacks it with DPKG_DEB and checks that CPack warned of nothing, that
# the package holds the same files, with the same contents, as the
# installation in PREFIX, that it depends on no Python and, if
# RUNTIME_DEPENDS (a comma-separated list) is given, on exactly those
# packages, and that it gives the shlibs entry of libtide.
#
# The Python module differs: it is installed at KEL_INSTALLED (below the
# prefix, where the Python of the build looks) and packaged at KEL_PACKAGED
# (below /usr, where Debian's python3 looks), and the Python 2 module at
# UNPACKAGED, if given, is left out of the package.  Debian's
# /usr/bin/python3, where there is one, imports the packaged module with
# CHECK_KEL, in the environment PYTHON_ENVIRONMENT (comma-separated).
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK_DIR}
	OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
message("${out}")
if(NOT status EQUAL 0)
	message(FATAL_ERROR "cpack failed: ${status}")
endif()
if(out MATCHES "Warning")
	message(SEND_ERROR "cpack warned")
endif()
file(GLOB deb ${WORK_DIR}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
	message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${deb}")
endif()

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
execute_process(COMMAND ${DPKG_DEB} -I ${deb} shlibs
	OUTPUT_VARIABLE shlibs RESULT_VARIABLE status)
message("shlibs: ${shlibs}")
if(NOT status EQUAL 0 OR NOT shlibs MATCHES "^libtide [0-9]+ fieldsurvey \\(= ")
	message(SEND_ERROR "the package gives no shlibs entry for libtide")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
file(GLOB_RECURSE packaged RELATIVE ${root}/usr ${root}/*)
if(UNPACKAGED)
	list(REMOVE_ITEM installed ${UNPACKAGED})
endif()
# The names under /usr, in the order of `installed`.
set(expected ${installed})
if(KEL_INSTALLED)
	list(FIND expected "${KEL_INSTALLED}" at)
	if(at GREATER -1)
		list(REMOVE_AT expected ${at})
		list(INSERT expected ${at} "${KEL_PACKAGED}")
	endif()
endif()
list(SORT packaged)
set(sorted ${expected})
list(SORT sorted)
if(NOT sorted STREQUAL packaged)
	string(REPLACE ";" "\n  " sorted "${sorted}")
	string(REPLACE ";" "\n  " packaged "${packaged}")
	message(FATAL_ERROR "files differ.\nexpected under /usr:\n  ${sorted}\n"
		"packaged under /usr:\n  ${packaged}")
endif()
foreach(file packaged_file IN ZIP_LISTS installed expected)
	file(SHA256 ${PREFIX}/${file} a)
	file(SHA256 ${root}/usr/${packaged_file} b)
	if(NOT a STREQUAL b)
		message(SEND_ERROR "${file} differs between install and package")
	endif()
	message("  ${packaged_file}")
endforeach()

if(KEL_PACKAGED)
	if(EXISTS /usr/bin/python3)
		string(REPLACE "," ";" environment "${PYTHON_ENVIRONMENT}")
		get_filename_component(dir ${root}/usr/${KEL_PACKAGED} DIRECTORY)
		execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
			/usr/bin/python3 -E ${CHECK_KEL} ${dir} RESULT_VARIABLE status)
		if(NOT status EQUAL 0)
			message(SEND_ERROR "/usr/bin/python3 cannot use the packaged kel")
		endif()
	else()
		message("No /usr/bin/python3: the packaged kel is not imported")
	endif()
endif()
