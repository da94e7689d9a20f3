/*
 * A user's program of the installed model library: the tide at 45 N, 0 E,
 * sea level, on 2005 June 15 at 12:00 UT, which the published reference
 * gives as -13.2720 microgal, and the elastic-Earth tide at Hannover on
 * 1990 January 1 at 0 h UTC, 50.7728 microgal in an elastic-Earth
 * prediction.  Prints the values; exits 1 if one differs.
 */
#include <stdio.h>
#include <string.h>

#include <tide.h>
#include <tide_elastic.h>

int
main(void)
{
	char text[32];
	double tide, elastic;

	tide = TamEarthTide(2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0);
	snprintf(text, sizeof text, "%.4f", tide);
	if (printf("%s\n", text) < 0 || fflush(stdout) != 0)
		return 1;
	if (strcmp(text, "-13.2720") != 0)
		return 1;

	elastic = elasticEarthTide(1990, 1, 1, 0, 0, 0, 9.7144, 52.3868, 110.0, NULL);
	if (printf("%.4f\n", elastic) < 0 || fflush(stdout) != 0)
		return 1;
	return elastic > 50.7628 && elastic < 50.7828 ? 0 : 1;
}
