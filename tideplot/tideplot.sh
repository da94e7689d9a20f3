#!/bin/sh
# tideplot: draws the earth tide at a station over a span of days as a PNG
# picture, from tideseries' rows, with gnuplot.  The default model's curve
# always; with -e, -l or -p the model asked for beside it, and below them
# what it adds to the default model (and the ocean loading of -l alone).
#
# A shell script, for all it does is run tideseries and hand its rows to
# gnuplot.  The time axis is the instants themselves, in hours from the
# first, so a day on which the clocks of -z go back or forward is drawn
# without a step: the ticks are labelled with the zone's clock, and the
# moment the clock changes is marked.
set -eu
# Numbers to gnuplot with a decimal point, and the tools' reasons in
# English as the suite's programs give theirs, whatever the caller's
# locale (a German one writes 23,9667, which gnuplot refuses).
LC_ALL=C
export LC_ALL

version='@PROJECT_VERSION@'

usage() {
	cat <<'EOF'
usage: tideplot [-e] [-l file.blq] [-p eop-file] [--mean-pole=iers2018]
                [-z zone] [-o picture.png] lat lon elevation first-day [last-day]
where lat (-90 to 90) and lon (-360 to 360) are in decimal degrees,
      positive north/east, and elevation is in meters;
      first-day and last-day are dates, 2026-06-15, in the zone of -z
      (UTC without), last-day first-day when it is left out;
      -e, -l, -p, --mean-pole: the model, as tideseries takes them; the
      default model is always drawn, and beside it the one asked for;
      -z +02:00, -0600 or Europe/Paris: the days and the clock shown;
      -o: the picture (default tide-FIRST-DAY.png in the current folder).
EOF
}

fail() {
	echo "tideplot: $*" >&2
	exit 1
}

# Copies standard input to standard output.  A failure is told as the
# suite's programs tell it, "tideplot: standard output: REASON" with the
# reason cat gives, except when the reader has gone (a closed pipe),
# which ends the run with status 1 and no word.
exec 3>&1
emit() {
	if ! reason=$(cat 2>&1 >&3); then
		case $reason in
		''|*"Broken pipe"*) exit 1 ;;
		*) fail "standard output: ${reason##*: }" ;;
		esac
	fi
}

refuse() {
	echo "tideplot: $*" >&2
	usage >&2
	exit 1
}

# A word an option would take for its file when the file was left out: a
# number, or an option, and no file of that name.
looks_like_operand() {
	[ ! -e "$1" ] || return 1
	case $1 in
	-*) return 0 ;;
	*[!0-9.+eE]*|'') return 1 ;;
	*) return 0 ;;
	esac
}

# What an option needs, for "-l needs a BLQ file".
needs() {
	case $1 in
	-l) echo "a BLQ file" ;;
	-p) echo "an Earth-orientation file" ;;
	-z) echo "a zone such as +02:00 or Europe/Paris" ;;
	-o) echo "a picture file" ;;
	esac
}

elastic= loading= orientation= mean_pole= zone= picture=
operands=0
lat= lon= elevation= first= last=
take_operand() {
	operands=$((operands + 1))
	case $operands in
	1) lat=$1 ;;
	2) lon=$1 ;;
	3) elevation=$1 ;;
	4) first=$1 ;;
	5) last=$1 ;;
	*) refuse "unexpected \"$1\" after LAST-DAY" ;;
	esac
}

# Options anywhere on the line, a negative number an operand, -- the end
# of the options: as the tide programs read theirs.
ended=
while [ $# -gt 0 ]; do
	word=$1
	shift
	if [ -n "$ended" ]; then
		take_operand "$word"
		continue
	fi
	case $word in
	--) ended=yes ;;
	--help) usage | emit || exit 1; exit 0 ;;
	--version) echo "tideplot $version" | emit || exit 1; exit 0 ;;
	--mean-pole=*) mean_pole=$word ;;
	--mean-pole) refuse "option '--mean-pole' requires an argument" ;;
	-e) elastic=yes ;;
	-l|-p|-z|-o)
		[ $# -gt 0 ] || refuse "$word needs $(needs "$word")"
		case $word in
		-l|-p)
			! looks_like_operand "$1" ||
				refuse "$word needs $(needs "$word") before the station operands" ;;
		esac
		case $word in
		-l) loading=$1 ;;
		-p) orientation=$1 ;;
		-z) zone=$1 ;;
		-o) picture=$1 ;;
		esac
		shift ;;
	-[0-9]*|-.[0-9]*) take_operand "$word" ;;
	-?*) refuse "invalid option -- '$(printf '%s' "${word#-}" | cut -c 1)'" ;;
	*) take_operand "$word" ;;
	esac
done
[ $operands -gt 0 ] || { usage >&2; exit 1; }
for name in LAT LON ELEVATION FIRST-DAY; do
	case $name in
	LAT) [ $operands -ge 1 ] ;;
	LON) [ $operands -ge 2 ] ;;
	ELEVATION) [ $operands -ge 3 ] ;;
	FIRST-DAY) [ $operands -ge 4 ] ;;
	esac || refuse "missing $name"
done
last=${last:-$first}
for day in "$first" "$last"; do
	case $day in
	[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ;;
	*) fail "day \"$day\" is not a date such as 2026-06-15" ;;
	esac
done
if [ "$first" = "$last" ]; then
	picture=${picture:-tide-$first.png}
else
	picture=${picture:-tide-$first-$last.png}
fi

command -v gnuplot >/dev/null 2>&1 ||
	fail "no gnuplot; on Debian: apt-get install gnuplot-nox"
# tideseries of the same suite: beside this script once installed, in the
# build tree's folder beside this one's, or else from PATH.
here=$(dirname "$0")
if [ -x "$here/tideseries" ]; then
	tideseries=$here/tideseries
elif [ -x "$here/../tideseries/tideseries" ]; then
	tideseries=$here/../tideseries/tideseries
else
	tideseries=$(command -v tideseries) || fail "no tideseries on PATH"
fi

# A step that keeps a few thousand points on each curve.
step=2m
if first_s=$(date -u -d "$first" +%s 2>/dev/null) &&
    last_s=$(date -u -d "$last" +%s 2>/dev/null); then
	days=$(( (last_s - first_s) / 86400 + 1 ))
	if [ $days -gt 60 ]; then
		step=1h
	elif [ $days -gt 10 ]; then
		step=10m
	fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tideplot.XXXXXX")
trap 'rm -rf "$work"' EXIT
set -- -i "$step"
clock=UTC
if [ -n "$zone" ]; then
	set -- "$@" -z "$zone"
	clock=$zone
fi
# Each run checks the arguments and the files before it writes a row; a
# failed one draws nothing.
series() {
	"$tideseries" "$@" -- "$lat" "$lon" "$elevation" "$first" "${last}T23:59"
}
series "$@" > "$work/default.csv"
curves="default"
if [ -n "$elastic$orientation$loading" ]; then
	if [ -n "$orientation" ]; then
		set -- "$@" -p "$orientation" $mean_pole
	elif [ -n "$mean_pole" ]; then
		set -- "$@" $mean_pole
	fi
	series "$@" -e > "$work/elastic.csv"
	curves="$curves elastic"
	if [ -n "$loading" ]; then
		series "$@" -l "$loading" > "$work/loaded.csv"
		curves="$curves loaded"
	fi
fi
files=
for curve in $curves; do
	files="$files $work/$curve.csv"
done

# One line per instant: hours from the first instant, then each curve's
# value; and gnuplot's ticks (the zone's clock at the instants it shows a
# round hour) and the marks where the clock goes back or forward.
ticks_every=3
[ "$first" = "$last" ] || ticks_every=12
# shellcheck disable=SC2086
paste -d , $files | awk -F , -v step="$step" -v every="$ticks_every" \
    -v oneday="$([ "$first" = "$last" ] && echo 1)" \
    -v data="$work/day.dat" -v commands="$work/axis.gp" \
    -v labelled="$work/xtics.gp" -v unlabelled="$work/xgrid.gp" \
    -v marks="$work/marks.gp" '
	function minutes(offset,   sign) {
		if (offset == "Z") return 0
		sign = substr(offset, 1, 1) == "-" ? -1 : 1
		return sign * (substr(offset, 2, 2) * 60 + substr(offset, 5, 2))
	}
	function clockText(minute) {
		return sprintf("%02d:%02d", int(minute / 60), minute % 60)
	}
	function lengthText(minute) {
		return sprintf("%d:%02d", int(minute / 60), minute % 60)
	}
	BEGIN {
		seconds = step + 0
		if (step ~ /m$/) seconds *= 60
		if (step ~ /h$/) seconds *= 3600
		ticks = ""
		grid = ""
	}
	NR == 1 { next }
	{
		k = NR - 2
		hours = k * seconds / 3600
		offset = substr($1, 20)
		hour = substr($1, 12, 2) + 0
		minute = substr($1, 15, 2) + 0
		line = hours
		for (i = 2; i <= NF; i += 2)
			line = line " " $i
		print line > data
		if (minute == 0 && hour % every == 0) {
			label = oneday ? substr($1, 12, 5) : substr($1, 6, 5) "\\n" substr($1, 12, 5)
			ticks = ticks (ticks == "" ? "" : ", ") "\"" label "\" " hours
			grid = grid (grid == "" ? "" : ", ") "\"\" " hours
		}
		if (k > 0 && offset != lastOffset) {
			change = minutes(offset) - minutes(lastOffset)
			before = hour * 60 + minute - change
			before = (before + 1440) % 1440
			printf "set arrow from %s, graph 0 to %s, graph 1 nohead dashtype 2 lc rgb \"#555555\"\n", hours, hours > commands
			printf "set label \"clocks %s by %s, %s to %s\" at %s, graph 0.04 offset 0.5, 0 font \",9\"\n", \
			    change < 0 ? "back" : "forward", lengthText(change < 0 ? -change : change), \
			    clockText(before), substr($1, 12, 5), hours > marks
		}
		lastOffset = offset
	}
	END {
		if (ticks != "") {
			printf "set xtics (%s)\n", ticks > labelled
			printf "set xtics (%s)\n", grid > unlabelled
		}
		printf "set xrange [0:%s]\n", hours > commands
	}'
[ -s "$work/day.dat" ] || fail "tideseries gave no rows"
touch "$work/axis.gp" "$work/xtics.gp" "$work/xgrid.gp" "$work/marks.gp"

if [ "$first" = "$last" ]; then
	days_text="on $first"
else
	days_text="from $first to $last"
fi
if [ -n "$loading" ]; then
	model_text="with the ocean loading of $(basename "$loading")"
elif [ -n "$elastic$orientation" ]; then
	model_text="elastic model"
else
	model_text="default model"
fi
[ -z "$orientation" ] || model_text="$model_text, Earth orientation of $(basename "$orientation")"

# The plot commands of each curve, and the lower panel's differences.
plots="\"$work/day.dat\" using 1:2 with lines lw 2 lc rgb \"#999999\" title \"default model (factor 1.16)\""
differences=
case $curves in
*elastic*)
	plots="$plots, \"\" using 1:3 with lines lw 2 lc rgb \"#1f77b4\" title \"elastic model (-e${orientation:+ -p})\""
	differences="\"$work/day.dat\" using 1:(\$3 - \$2) with lines lw 2 lc rgb \"#1f77b4\" title \"elastic - default\"" ;;
esac
case $curves in
*loaded*)
	plots="$plots, \"\" using 1:4 with lines lw 2 lc rgb \"#d62728\" title \"with ocean loading (-l)\""
	differences="$differences, \"\" using 1:(\$4 - \$3) with lines lw 2 lc rgb \"#d62728\" title \"ocean loading\"" ;;
esac

mkdir -p "$(dirname "$picture")"
{
	cat <<EOF
set terminal pngcairo size 1000,700 font "sans,11"
set output "$picture"
set grid xtics ytics
set key top left opaque box
set lmargin 10
EOF
	cat "$work/axis.gp"
	if [ -n "$differences" ]; then
		cat <<EOF
set multiplot layout 2,1 title "Earth tide $days_text ($clock) at $lat, $lon, $elevation m, $model_text" font "sans,13"
set size 1,0.62
set origin 0,0.36
set ylabel "tide, microgal"
$(cat "$work/xgrid.gp" "$work/marks.gp")
plot $plots
unset label
set size 1,0.36
set origin 0,0
$(cat "$work/xtics.gp")
set xlabel "time, $clock"
set ylabel "difference, microgal"
# Headroom for the key above the curves.
set offsets 0, 0, graph 0.5, 0
set key top left horizontal
plot $differences
unset multiplot
EOF
	else
		cat <<EOF
set title "Earth tide $days_text ($clock) at $lat, $lon, $elevation m, $model_text" font "sans,13"
$(cat "$work/xtics.gp" "$work/marks.gp")
set xlabel "time, $clock"
set ylabel "tide, microgal"
plot $plots
EOF
	fi
} > "$work/plot.gp"
gnuplot "$work/plot.gp" || fail "gnuplot could not draw $picture"
echo "tideplot: $picture" | emit || exit 1
