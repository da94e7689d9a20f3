# Makes the Debian packages with CPACK from CPACK_CONFIG in WORK_DIR and
# installs them all with DPKG into the throwaway root WORK_DIR/root, with a
# package database of its own (the system's packages, libc6 and the like,
# are not in it, so their absence is forced past).  Then checks:
#
# - that cpack warned of nothing and made the packages PACKAGES (a
#   comma-separated list: the programs, the shared library, the
#   development files, the Python module), each with a -dbgsym .ddeb but
#   the development files, which hold no binary;
# - their Depends: the programs' on libc6 and no Python and, if
#   RUNTIME_DEPENDS (comma-separated) is given, on exactly those packages;
#   the library's on libc6; the development files' on exactly the library
#   of this VERSION; the module's on python3 and libc6; none on the library
#   but the development files;
# - the library's shlibs entry and its ldconfig trigger, and that no
#   package has a maintainer script;
# - that the packages hold together the same files, with the same
#   contents (the same links), as the installation in PREFIX, and each package its own
#   copyright file and changelog.gz besides.  The binaries differ: each is
#   stripped in the package, and its debug information, found by the build
#   ID it shares with the installed one, is in a -dbgsym package; the
#   static library holds the same members, with no debug information (AR
#   and READELF tell).
#
# The Python module is placed differently: it is installed at KEL_INSTALLED
# (below the prefix, where the Python of the build looks) and packaged at
# KEL_PACKAGED (below /usr, where Debian's python3 looks); the Python 2
# module at UNPACKAGED, if given, is left out of the packages.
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

execute_process(COMMAND ${DPKG} --print-architecture
	OUTPUT_VARIABLE ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "," ";" packages "${PACKAGES}")
list(GET packages 0 programs)
list(GET packages 1 library)
list(GET packages 2 development)
list(GET packages 3 module)
file(GLOB debs RELATIVE ${WORK_DIR} ${WORK_DIR}/*.deb ${WORK_DIR}/*.ddeb)
set(expected_debs)
foreach(package IN LISTS packages)
	list(APPEND expected_debs ${package}_${VERSION}_${ARCHITECTURE}.deb)
	if(NOT package STREQUAL development)
		list(APPEND expected_debs ${package}-dbgsym_${VERSION}_${ARCHITECTURE}.ddeb)
	endif()
endforeach()
list(SORT debs)
list(SORT expected_debs)
if(NOT debs STREQUAL expected_debs)
	message(FATAL_ERROR "cpack made ${debs}, not ${expected_debs}")
endif()

# Each package's fields and control files.
function(deb_field package field out)
	execute_process(COMMAND ${DPKG_DEB} --field
		${WORK_DIR}/${package}_${VERSION}_${ARCHITECTURE}.deb ${field}
		OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
		RESULT_VARIABLE status)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "dpkg-deb --field ${package} failed: ${status}")
	endif()
	message("${package} ${field}: ${value}")
	set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(expect package what text pattern)
	if(NOT text MATCHES "${pattern}")
		message(SEND_ERROR "${package}: ${what} '${text}' does not match '${pattern}'")
	endif()
endfunction()
function(expect_not package what text pattern)
	if(text MATCHES "${pattern}")
		message(SEND_ERROR "${package}: ${what} '${text}' matches '${pattern}'")
	endif()
endfunction()

deb_field(${programs} Depends depends)
expect(${programs} Depends "${depends}" "(^|, )libc6( |,|$)")
expect_not(${programs} Depends "${depends}" "python|${library}")
if(RUNTIME_DEPENDS)
	string(REGEX REPLACE " \\([^)]*\\)" "" names "${depends}")
	string(REPLACE ", " ";" names "${names}")
	string(REPLACE "," ";" expected_names "${RUNTIME_DEPENDS}")
	list(SORT names)
	list(SORT expected_names)
	if(NOT names STREQUAL expected_names)
		message(SEND_ERROR "${programs} depends on ${names}, not ${expected_names}")
	endif()
endif()
deb_field(${library} Depends depends)
expect(${library} Depends "${depends}" "(^|, )libc6( |,|$)")
expect_not(${library} Depends "${depends}" "python|${library}")
deb_field(${development} Depends depends)
string(REPLACE "." "\\." version_pattern "${VERSION}")
expect(${development} Depends "${depends}" "^${library} \\(= ${version_pattern}\\)$")
deb_field(${module} Depends depends)
expect(${module} Depends "${depends}" "(^|, )python3 \\(>= 3\\.[0-9]+\\)")
expect(${module} Depends "${depends}" "(^|, )libc6( |,|$)")
expect_not(${module} Depends "${depends}" "${library}")

foreach(package IN LISTS packages)
	execute_process(COMMAND ${DPKG_DEB} --info
		${WORK_DIR}/${package}_${VERSION}_${ARCHITECTURE}.deb
		OUTPUT_VARIABLE info RESULT_VARIABLE status)
	expect_not(${package} "control files" "${info}" "(preinst|postinst|prerm|postrm) ")
	if(package STREQUAL library)
		execute_process(COMMAND ${DPKG_DEB} --info
			${WORK_DIR}/${package}_${VERSION}_${ARCHITECTURE}.deb shlibs triggers
			OUTPUT_VARIABLE control RESULT_VARIABLE status)
		message("${package} shlibs and triggers:\n${control}")
		expect(${package} "shlibs and triggers" "${control}"
			"^libtide [0-9]+ ${library} \\(>= ${version_pattern}\\)\nactivate-noawait ldconfig\n$")
	endif()
endforeach()

# Every package into the throwaway root.
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
file(TOUCH ${root}/var/lib/dpkg/status)
set(deb_files ${packages})
list(TRANSFORM deb_files APPEND _${VERSION}_${ARCHITECTURE}.deb)
list(TRANSFORM deb_files PREPEND ${WORK_DIR}/)
execute_process(COMMAND ${DPKG} --root=${root} --log=${WORK_DIR}/dpkg.log
	--force-depends --force-not-root --install ${deb_files}
	OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
message("${out}")
if(NOT status EQUAL 0)
	message(FATAL_ERROR "dpkg --install failed: ${status}")
endif()
set(dbgsym ${WORK_DIR}/dbgsym)
foreach(package IN LISTS packages)
	set(ddeb ${WORK_DIR}/${package}-dbgsym_${VERSION}_${ARCHITECTURE}.ddeb)
	if(EXISTS ${ddeb})
		execute_process(COMMAND ${DPKG_DEB} --extract ${ddeb} ${dbgsym}
			RESULT_VARIABLE status)
		if(NOT status EQUAL 0)
			message(FATAL_ERROR "dpkg-deb --extract ${ddeb} failed: ${status}")
		endif()
	endif()
endforeach()

# The files of the installation, with their names under /usr, against the
# files of the packages.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
file(GLOB_RECURSE packaged RELATIVE ${root}/usr ${root}/usr/*)
if(UNPACKAGED)
	list(REMOVE_ITEM installed ${UNPACKAGED})
endif()
set(expected ${installed})
if(KEL_INSTALLED)
	list(FIND expected "${KEL_INSTALLED}" at)
	if(at GREATER -1)
		list(REMOVE_AT expected ${at})
		list(INSERT expected ${at} "${KEL_PACKAGED}")
	endif()
endif()
set(sorted ${expected})
foreach(package IN LISTS packages)
	list(APPEND sorted share/doc/${package}/copyright share/doc/${package}/changelog.gz)
endforeach()
list(SORT sorted)
list(SORT packaged)
if(NOT sorted STREQUAL packaged)
	string(REPLACE ";" "\n  " sorted "${sorted}")
	string(REPLACE ";" "\n  " packaged "${packaged}")
	message(FATAL_ERROR "files differ.\nexpected under /usr:\n  ${sorted}\n"
		"packaged under /usr:\n  ${packaged}")
endif()

foreach(file packaged_file IN ZIP_LISTS installed expected)
	if(IS_SYMLINK ${PREFIX}/${file})
		file(READ_SYMLINK ${PREFIX}/${file} a)
		set(b "(no link)")
		if(IS_SYMLINK ${root}/usr/${packaged_file})
			file(READ_SYMLINK ${root}/usr/${packaged_file} b)
		endif()
		if(NOT a STREQUAL b)
			message(SEND_ERROR "${file} links to ${a}, in the package to ${b}")
		endif()
		message("  ${packaged_file} -> ${b}")
		continue()
	endif()
	execute_process(COMMAND ${FILE_PROGRAM} --brief ${PREFIX}/${file}
		OUTPUT_VARIABLE installed_type)
	execute_process(COMMAND ${FILE_PROGRAM} --brief ${root}/usr/${packaged_file}
		OUTPUT_VARIABLE packaged_type)
	if(installed_type MATCHES "^current ar archive")
		execute_process(COMMAND ${AR} t ${PREFIX}/${file} OUTPUT_VARIABLE a)
		execute_process(COMMAND ${AR} t ${root}/usr/${packaged_file} OUTPUT_VARIABLE b)
		execute_process(COMMAND ${READELF} --section-headers --wide
			${root}/usr/${packaged_file} OUTPUT_VARIABLE sections)
		if(NOT a STREQUAL b OR a STREQUAL "")
			message(SEND_ERROR "${file} holds ${a}, in the package ${b}")
		elseif(sections MATCHES "\\] \\.(debug_[a-z]+|comment) ")
			message(SEND_ERROR "${packaged_file} keeps the section .${CMAKE_MATCH_1}")
		endif()
		message("  ${packaged_file} (stripped of debug information)")
		continue()
	endif()
	if(NOT installed_type MATCHES "^ELF .*BuildID\\[[^]]*\\]=([0-9a-f]+)")
		file(SHA256 ${PREFIX}/${file} a)
		file(SHA256 ${root}/usr/${packaged_file} b)
		if(NOT a STREQUAL b)
			message(SEND_ERROR "${file} differs between install and package")
		endif()
		message("  ${packaged_file}")
		continue()
	endif()
	set(build_id ${CMAKE_MATCH_1})
	string(SUBSTRING ${build_id} 0 2 head)
	string(SUBSTRING ${build_id} 2 -1 tail)
	set(debug_file ${dbgsym}/usr/lib/debug/.build-id/${head}/${tail}.debug)
	if(NOT packaged_type MATCHES "BuildID\\[[^]]*\\]=${build_id}, (.*, )?stripped")
		message(SEND_ERROR "${packaged_file} is not the installed binary, stripped: "
			"${packaged_type}")
	elseif(NOT EXISTS ${debug_file})
		message(SEND_ERROR "no debug information for ${packaged_file}: "
			"no ${debug_file} in the -dbgsym packages")
	endif()
	message("  ${packaged_file} (stripped, build ID ${build_id})")
endforeach()
