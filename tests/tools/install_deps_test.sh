#!/bin/sh
# tools/install-deps as an ordinary user sees it, on a system whose
# packages are missing: through sudo where there is one, else the one
# command to run as root and status 1; and tools/setup stopping there.
# dpkg-query, id, locale and sudo are stand-ins on a PATH of their own.
# Usage: install_deps_test.sh SOURCE_DIR
set -u
top=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
faults=0
fail() { echo "FAIL: $*"; faults=$((faults + 1)); }

mkdir "$work/bin"
for tool in sh grep sed dirname basename cat; do
	ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
# stand_in NAME BODY: a command NAME that runs BODY.
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stand_in id 'echo 1000'

# run SETUP: SETUP names which packages and locale are there and whether
# there is sudo, and whether it works; the output goes to $work/out and
# the status to $status.
run() {
	rm -f "$work/bin/sudo" "$work/sudo.args"
	case $1 in
	*installed*) stand_in dpkg-query 'echo "install ok installed"';;
	*) stand_in dpkg-query 'exit 1';;
	esac
	case $1 in
	*locale*) stand_in locale 'printf "C\nC.utf8\nPOSIX\ntr_TR.utf8\n"';;
	*) stand_in locale 'printf "C\nC.utf8\nPOSIX\n"';;
	esac
	case $1 in
	*sudo-works*) stand_in sudo "echo \"\$*\" >$work/sudo.args";;
	*sudo-refuses*) stand_in sudo "echo \"\$*\" >$work/sudo.args; exit 1";;
	esac
	shift
	status=0
	PATH=$work/bin "$@" >"$work/out" 2>&1 || status=$?
}
expect() {  # expect STATUS TEXT CASE: the status and a line of the output
	[ "$status" -eq "$1" ] || fail "$3: status $status, not $1"
	grep -qxF -- "$2" "$work/out" || { fail "$3: no line '$2' in:"; cat "$work/out"; }
}

deps="$top/tools/install-deps"
root_command="sh $deps test"

run no-sudo sh "$deps" test
expect 1 "    su -c '$root_command'" "no sudo"
expect 1 "missing Debian packages: cmake make g++ python3-dev libeigen3-dev libboost-math-dev libgtest-dev libbenchmark-dev liberfa-dev pkgconf mandoc man-db tzdata gnuplot-nox locales python3-astropy" "no sudo"

run sudo-works sh "$deps" test
expect 0 "installing them with: sudo $root_command" "sudo"
[ "$(cat "$work/sudo.args" 2>/dev/null)" = "sh $deps test" ] || fail "sudo: ran '$(cat "$work/sudo.args" 2>/dev/null)'"

run sudo-refuses sh "$deps" test
expect 1 "    $root_command" "sudo refuses"

# Only the locale missing: its test is skipped, and the rest goes on.
run installed-no-sudo sh "$deps" test
expect 0 "    $root_command" "only the locale"

run installed-locale-no-sudo sh "$deps" test
[ "$status" -eq 0 ] && [ ! -s "$work/out" ] ||
	{ fail "all there: status $status, output:"; cat "$work/out"; }
# The build alone needs no locale.
run installed-no-sudo sh "$deps" build
[ "$status" -eq 0 ] && [ ! -s "$work/out" ] ||
	{ fail "build, all there: status $status, output:"; cat "$work/out"; }

# setup stops before cmake, whose absence here would say otherwise.
run no-sudo sh "$top/tools/setup" run
expect 1 "setup: stopped, for want of the Debian packages above" "setup"
expect 1 "    su -c 'sh $deps build'" "setup"

[ "$faults" -eq 0 ] && echo "install-deps: every case as expected"
[ "$faults" -eq 0 ]
