/*
 * The stations' positions and the gravity anomalies computed from them:
 * normal gravity on the GRS80 ellipsoid and the free-air and simple
 * Bouguer anomalies (Hinze et al. 2005, "New standards for reducing
 * gravity data: the North American gravity database", Geophysics 70,
 * J25-J32; GRS80 after Moritz 2000, "Geodetic Reference System 1980",
 * Journal of Geodesy 74, 128-133).  Gravity in mGal, heights in metres
 * above the ellipsoid, latitudes geodetic in degrees.
 */
#ifndef GRAVADJUST_ANOMALIES_H
#define GRAVADJUST_ANOMALIES_H

#include "gravadjust/readings.h"

#include <map>
#include <string>
#include <vector>

struct StationPlace {
	double latitude = 0, longitude = 0;  // degrees, positive north and east
	double elevation = 0;                // m, ellipsoidal
};

/*
 * Reads a stations file, a CSV with the header station,lat,lon,elev_m (any
 * order); false with "PATH:LINE: COLUMN: PROBLEM" in *message.
 */
bool readStationPlaces(const char *path, std::map<std::string, StationPlace> *places,
    std::string *message);

// Adds the positions the samples carry for stations not yet in places:
// each station's first sample with latitude, longitude and elevation.
void placesFromSamples(const std::vector<Sample> &samples,
    std::map<std::string, StationPlace> *places);

// Somigliana's closed formula on GRS80, at the ellipsoid:
// 978032.67715 (1 + 0.001931851353 sin^2 phi) / sqrt(1 - 0.00669438002290 sin^2 phi).
double normalGravity(double latitude);

// The height correction: -(0.3087691 - 0.0004398 sin^2 phi) h + 7.2125e-8 h^2.
double heightCorrection(double latitude, double height);

// The atmospheric correction: 0.874 - 9.9e-5 h + 3.56e-9 h^2.
double atmosphericCorrection(double height);

// g - (normal + height correction) + atmospheric correction.
double freeAirAnomaly(double g, double latitude, double height);

// The free-air anomaly less the Bouguer slab 2 pi G rho h, rho in kg/m^3.
double bouguerAnomaly(double g, double latitude, double height, double density);

struct AnomalyRules {
	double density = 2670;  // kg/m^3
	bool positions = false; // the columns of the anomalies are written
};

#endif
