# Runs LINTIAN, Debian's package checker, on every package in DEB_DIR:
# it must report no error, and no warning but those in KNOWN_WARNINGS (a
# comma-separated list of tags), each of which stays for a reason said
# where the list is given.
cmake_minimum_required(VERSION 3.20)

file(GLOB debs ${DEB_DIR}/*.deb)
if(NOT debs)
	message(FATAL_ERROR "no packages in ${DEB_DIR}")
endif()
execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${debs}
	OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
message("${out}${err}")
string(REPLACE "," ";" known "${KNOWN_WARNINGS}")
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" findings "${out}")
foreach(finding IN LISTS findings)
	string(STRIP "${finding}" finding)
	if(finding MATCHES "^W: [^:]+: ([^ ]+)" AND CMAKE_MATCH_1 IN_LIST known)
		continue()
	endif()
	message(SEND_ERROR "lintian: ${finding}")
endforeach()
if(NOT status EQUAL 0)
	message(SEND_ERROR "lintian failed: ${status}")
endif()
