# The line of a ratio measured round after round, as the benchmark
# programs print it (round_ratios.h): its smallest, median and largest
# value over the rounds, and the goal beside it with whether the median
# meets it.  For the shell benchmarks, which source this file.
#
# print_ratio LABEL [at-most|at-least GOAL] < ratios, one a line
print_ratio()
{
	sort -g | awk -v label="$1" -v kind="${2:-}" -v goal="${3:-}" '
	{ v[NR] = $1 }
	END {
		if (NR == 0) { printf "%-58s (not measured)\n", label; exit }
		m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
		printf "%-58s min %7.3f  median %7.3f  max %7.3f", label, v[1], m, v[NR]
		if (kind == "at-most")
			printf "  goal: at most %g, %s", goal, (m <= goal ? "met" : "NOT met")
		else if (kind == "at-least")
			printf "  goal: at least %g, %s", goal, (m >= goal ? "met" : "NOT met")
		printf "\n"
	}'
}
