/*
 * A user's program of the installed elastic-Earth model: the tide at
 * Hannover on 1990 January 1 at 0 h UTC, 50.7728 microgal in an
 * elastic-Earth prediction.  Prints the value; exits 1 if it differs by
 * 0.01 microgal or more.
 */
#include <stdio.h>

#include <tide_elastic.h>

int
main(void)
{
	double elastic;

	elastic = elasticEarthTide(1990, 1, 1, 0, 0, 0, 9.7144, 52.3868, 110.0, NULL);
	if (printf("%.4f\n", elastic) < 0 || fflush(stdout) != 0)
		return 1;
	return elastic > 50.7628 && elastic < 50.7828 ? 0 : 1;
}
