# Facts about the whole build tree, gathered from its targets: included
# last from the top-level CMakeLists.txt, when all targets are known.
function(suite_targets_in dir out)
	get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
	get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
	foreach(subdir IN LISTS subdirs)
		suite_targets_in(${subdir} more)
		list(APPEND targets ${more})
	endforeach()
	set(${out} ${targets} PARENT_SCOPE)
endfunction()

suite_targets_in(${PROJECT_SOURCE_DIR} suite_all_targets)

# env.sh, to be sourced (`. build/env.sh`), puts the folder of every
# program built here first on PATH, the manual pages of this tree first on
# MANPATH, and the module kel on PYTHONPATH, so that the README's examples
# run as written; the README test uses it too.  An empty MANPATH part keeps
# the system's pages after ours (man-db reads it as the default path).
# PYTHONPATH holds both kel folders: Python 3 finds kel.abi3.so in the
# first, Python 2, which does not load that name, kel.so in the second.
set(suite_program_dirs)
foreach(target IN LISTS suite_all_targets)
	get_target_property(type ${target} TYPE)
	get_target_property(dir ${target} SOURCE_DIR)
	file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
	if(type STREQUAL "EXECUTABLE" AND NOT dir MATCHES "^(tests|bench)(/|$)")
		list(APPEND suite_program_dirs "$<TARGET_FILE_DIR:${target}>")
	endif()
endforeach()
# The Python 2.7 that kel.so is built for, which may be on no PATH (a
# pyenv version that is not selected): env.sh makes it python2.7 through a
# link in <build>/python2.
set(suite_python2_note "
# No Python 2.7 was found, so none is put on PATH: Debian 12 has none;
# pyenv install 2.7.18 makes one, an older distribution has one, and
# configuring again finds it.")
if(TARGET kel2)
	get_target_property(python2 kel2 KEL_PYTHON)
	if(python2 AND python2 MATCHES "python2")
		file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/python2)
		file(CREATE_LINK ${python2} ${PROJECT_BINARY_DIR}/python2/python2.7 SYMBOLIC)
		list(APPEND suite_program_dirs ${PROJECT_BINARY_DIR}/python2)
		set(suite_python2_note "
# python2.7 is ${python2}, the Python 2.7 that
# kel.so is built for: python2.7 -c 'import kel'")
	endif()
endif()
# The programs that are scripts, made into the build tree (tideplot).
get_property(suite_script_dirs GLOBAL PROPERTY SUITE_SCRIPT_DIRS)
list(APPEND suite_program_dirs ${suite_script_dirs})
set(suite_path "$<JOIN:$<REMOVE_DUPLICATES:${suite_program_dirs}>,':'>")
set(suite_kel_dirs)
foreach(target kel kel2)
	if(TARGET ${target})
		list(APPEND suite_kel_dirs "$<TARGET_FILE_DIR:${target}>")
	endif()
endforeach()
set(suite_pythonpath "'$<JOIN:${suite_kel_dirs},':'>'\${PYTHONPATH:+:\$PYTHONPATH}")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/env.sh CONTENT
"# The programs of ${PROJECT_BINARY_DIR} first on PATH, their manual
# pages on MANPATH and kel on PYTHONPATH.  Source it: . build/env.sh${suite_python2_note}
PATH='${suite_path}':\$PATH
MANPATH='${PROJECT_BINARY_DIR}/man':\${MANPATH:-}
PYTHONPATH=${suite_pythonpath}
export PATH MANPATH PYTHONPATH
")
