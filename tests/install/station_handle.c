/*
 * A user's C program of the station handle: the elastic-Earth tide at
 * Hannover on 1990 January 1 at 0 h UTC through tideStationNew, 50.7728
 * microgal in an elastic-Earth prediction.  The handle's code is C++
 * inside the library, so linked against the static library this program
 * needs the C++ runtime that the library's link flags carry.  Prints the
 * value; exits 1 if it differs by 0.01 microgal or more.
 */
#include <stdio.h>

#include <tide_station.h>

int
main(void)
{
	struct TidePreparedStation *station;
	double tide;

	station = tideStationNew(elasticModel, 9.7144, 52.3868, 110.0);
	if (station == NULL)
		return 1;
	tide = tideStationTide(station, 1990, 1, 1, 0, 0, 0.0);
	tideStationFree(station);
	if (printf("%.4f\n", tide) < 0 || fflush(stdout) != 0)
		return 1;
	return tide > 50.7628 && tide < 50.7828 ? 0 : 1;
}
