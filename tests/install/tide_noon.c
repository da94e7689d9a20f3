/*
 * A user's program of the installed model library: the tide at 45 N, 0 E,
 * sea level, on 2005 June 15 at 12:00 UT, which the published reference
 * gives as -13.2720 microgal (the second of tests/support/reference_tides.h,
 * not included: this program uses the installed header alone).  Prints the
 * value; exits 1 if it differs.
 */
#include <stdio.h>
#include <string.h>

#include <tide.h>

int
main(void)
{
	char text[32];
	double tide;

	tide = TamEarthTide(2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0);
	snprintf(text, sizeof text, "%.4f", tide);
	if (printf("%s\n", text) < 0 || fflush(stdout) != 0)
		return 1;
	return strcmp(text, "-13.2720") == 0 ? 0 : 1;
}
