# The Python interpreters that pyenv has installed.
#
# pyenv_interpreters(<var>) sets <var> to the interpreter of every version
# folder under the pyenv root, as the absolute path of its bin/pythonX.Y,
# in natural order of the folder names (2.7.18 before 3.6.15 before
# 3.10.13); empty where there is no pyenv.  The root is $PYENV_ROOT, else
# what `pyenv root` says, else ~/.pyenv, as pyenv itself decides.
function(pyenv_interpreters var)
	set(root "$ENV{PYENV_ROOT}")
	if(NOT root)
		find_program(PYENV_PROGRAM pyenv
			HINTS "$ENV{HOME}/.pyenv/bin" DOC "pyenv, for its Python versions")
		if(PYENV_PROGRAM)
			execute_process(COMMAND "${PYENV_PROGRAM}" root
				OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE
				RESULT_VARIABLE status ERROR_QUIET)
			if(NOT status EQUAL 0)
				set(root "")
			endif()
		endif()
	endif()
	if(NOT root AND DEFINED ENV{HOME})
		set(root "$ENV{HOME}/.pyenv")
	endif()

	set(interpreters)
	if(root AND IS_DIRECTORY "${root}/versions")
		file(GLOB versions LIST_DIRECTORIES true "${root}/versions/*")
		list(SORT versions COMPARE NATURAL)
		foreach(version IN LISTS versions)
			file(GLOB candidates "${version}/bin/python[23].*")
			list(FILTER candidates INCLUDE REGEX "/python[23]\\.[0-9]+$")
			list(SORT candidates COMPARE NATURAL)
			list(POP_BACK candidates python)
			if(python)
				list(APPEND interpreters "${python}")
			endif()
		endforeach()
	endif()
	set(${var} "${interpreters}" PARENT_SCOPE)
endfunction()
