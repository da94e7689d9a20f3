/*
 * The earth tide at 45 N, 0 E, sea level, on 2005 June 15 at 12:00 UT,
 * from the installed model library.
 */
#include <stdio.h>

#include <tide.h>

int
main(void)
{
	double tide;

	/* Longitude before latitude; clock time in UT (zone offset 0 h),
	 * no time-scale difference. */
	tide = TamEarthTide(2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0);
	if (printf("%.4f\n", tide) < 0 || fflush(stdout) != 0)
		return 1;
	return 0;
}
