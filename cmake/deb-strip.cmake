# Run by cpack once it has installed the files of the packages and before
# it packs them (CPACK_PRE_BUILD_SCRIPTS): what dh_strip does besides
# what CPack does itself.  CPack moves the debug information of each
# binary into the -dbgsym package and strips what is left of its symbol
# table; here the binaries lose the compilers' notes (.comment, .note),
# and the static libraries, which CPack leaves alone, their debug
# information and notes, with members whose dates and owners are zero so
# that a rebuild gives the same bytes.
find_program(OBJCOPY objcopy REQUIRED)
find_program(STRIP strip REQUIRED)
find_program(FILE_PROGRAM file REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS files)
	if(IS_SYMLINK "${path}")
		continue()
	endif()
	execute_process(COMMAND "${FILE_PROGRAM}" --brief "${path}"
		OUTPUT_VARIABLE type RESULT_VARIABLE status)
	if(type MATCHES "^ELF ")
		set(command "${OBJCOPY}" --remove-section=.comment --remove-section=.note)
	elseif(type MATCHES "^current ar archive")
		set(command "${STRIP}" --strip-debug --remove-section=.comment
			--remove-section=.note --enable-deterministic-archives)
	else()
		continue()
	endif()
	execute_process(COMMAND ${command} "${path}" RESULT_VARIABLE status)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "cannot strip ${path}: ${command}")
	endif()
endforeach()
