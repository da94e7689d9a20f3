#!/bin/sh
# Sources the build tree's env.sh as a user does (`. build/env.sh`) and
# checks what it promises: every program and every manual page of the tree
# is found in BUILD_DIR before any installed one, a page of the system is
# still found, and each PYTHON imports kel from MODULE, the build's module
# for it, and gets the model's reference value at 45 N, 0 E on 2005 June 15
# at 12:00 UT.  PYTHON_ENVIRONMENT, if set, holds NAME=VALUE words for the
# Pythons' environment alone (what a sanitized module needs).
# Usage: check_build_env.sh BUILD_DIR PAGE,... [PYTHON=MODULE]...
set -eu
build_dir=$1 pages=$2
shift 2

unset MANPATH PYTHONPATH
# shellcheck disable=SC1091 # made by the build
. "$build_dir/env.sh"

failed=0
fail() {
	echo "$*" >&2
	failed=1
}

for page in $(echo "$pages" | tr , ' '); do
	name=${page%.*} section=${page##*.}
	if [ "$section" = 1 ]; then
		program=$(command -v "$name") || program="nothing"
		case $program in
		"$build_dir"/*) echo "$name: $program";;
		*) fail "$name: PATH gives $program, not the program in $build_dir";;
		esac
	fi
	found=$(man -w "$section" "$name") || found="nothing"
	case $found in
	"$build_dir"/*) echo "$page: $found";;
	*) fail "$page: man finds $found, not the page in $build_dir";;
	esac
	# The page as man shows it starts with its title, NAME(SECTION).
	title=$(man "$section" "$name" 2>/dev/null | sed -n 1p)
	case $title in
	*"$(echo "$name" | LC_ALL=C tr a-z A-Z)($section)"*) ;;
	*) fail "$page: man shows '$title' first";;
	esac
done

# The system's pages stay after the tree's, where the system has them.
if [ -e /usr/share/man/man1/ls.1.gz ]; then
	found=$(man -w 1 ls) || found="nothing"
	[ "$found" = /usr/share/man/man1/ls.1.gz ] ||
		fail "ls.1: man finds $found, not the system's page"
fi

# The build's Python 2.7, when it has one (PYTHON2), is python2.7 after
# env.sh, even from a PATH that holds no python2.7.
if [ -n "${PYTHON2-}" ]; then
	found=$(PATH=/usr/bin:/bin sh -c '. "$1/env.sh" && command -v python2.7' sh "$build_dir") ||
		found="nothing"
	case $found in
	"$build_dir"/*) echo "python2.7: $found";;
	*) fail "python2.7: PATH gives $found, not the build's link to $PYTHON2";;
	esac
	version=$(PATH=/usr/bin:/bin sh -c '. "$1/env.sh" && python2.7 -c "import sys; print(sys.version[:3])"' sh "$build_dir") ||
		version="no Python"
	[ "$version" = 2.7 ] || fail "python2.7 after env.sh runs $version"
fi

for pair in "$@"; do
	python=${pair%%=*} module=${pair#*=}
	# shellcheck disable=SC2086 # the assignments are words
	printed=$(env ${PYTHON_ENVIRONMENT-} "$python" -c '
import sys
import kel
value = kel.tide(2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0)
sys.stdout.write("%s %.4f\n" % (kel.__file__, value))
') || printed="(no import)"
	echo "$python: $printed"
	[ "$printed" = "$module -13.2720" ] ||
		fail "$python: expected $module -13.2720"
done
exit $failed
