#!/bin/sh
# Renders each manual page PAGE as man shows it (man-db and groff) on a
# terminal of 72 and of 80 columns, and fails where groff warns, as of a
# line that it cannot break (a path or a table wider than the page).
# Usage: check_page_widths.sh PAGE...
set -u
faults=0
for page in "$@"; do
	for width in 72 80; do
		warnings=$(MANWIDTH=$width man -l "$page" 2>&1 >/dev/null)
		if [ -n "$warnings" ]; then
			echo "${page##*/} at $width columns: $warnings"
			faults=$((faults + 1))
		fi
	done
done
[ "$faults" -eq 0 ]
