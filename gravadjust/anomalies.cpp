/*
 * Turns a station's latitude, height and gravity into the free-air and simple Bouguer anomalies,
 * and fills the map of positions they need. The formulas chain: the Bouguer anomaly starts from
 * the free-air one, which sets g against normal gravity, the height correction and the atmosphere.
 * A row of the stations file replaces whatever position the map holds, while the samples only fill
 * stations still absent, so the file's position wins whichever is read first.
 */
#include "gravadjust/anomalies.h"

#include "gravadjust/csv_table.h"
#include "text/printable_text.h"

#include <cmath>
#include <numbers>

namespace {

// GRS80 (Moritz 2000): normal gravity at the equator, mGal; Somigliana's
// constant k = b gamma_p / (a gamma_e) - 1; the first eccentricity squared.
constexpr double equatorialGravity = 978032.67715;
constexpr double somiglianaConstant = 0.001931851353;
constexpr double eccentricitySquared = 0.00669438002290;

// The height correction's terms (Hinze et al. 2005, eq. 3): mGal per m,
// its latitude part, and mGal per m^2.
constexpr double freeAirGradient = 0.3087691;
constexpr double freeAirLatitudeTerm = 0.0004398;
constexpr double freeAirSecondOrder = 7.2125e-8;

// The atmospheric correction (Hinze et al. 2005, eq. 5): mGal, mGal/m, mGal/m^2.
constexpr double atmosphereAtSeaLevel = 0.874;
constexpr double atmosphereFirstOrder = 9.9e-5;
constexpr double atmosphereSecondOrder = 3.56e-9;

// The constant of gravitation, m^3 kg^-1 s^-2 (CODATA 2018), and mGal
// per m/s^2.
constexpr double gravitationalConstant = 6.67430e-11;
constexpr double mgalPerSi = 1e5;

double sinSquared(double latitude)
{
	const double s = std::sin(latitude * std::numbers::pi / 180);
	return s * s;
}

} // namespace

double normalGravity(double latitude)
{
	const double s2 = sinSquared(latitude);
	return equatorialGravity * (1 + somiglianaConstant * s2) /
	    std::sqrt(1 - eccentricitySquared * s2);
}

// Negative above the ellipsoid, where gravity is weaker: at the equator 1000 m give -308.7691 +
// 0.0721 = -308.697 mGal. freeAirAnomaly subtracts it, which raises the anomaly by that much.
double heightCorrection(double latitude, double height)
{
	return -(freeAirGradient - freeAirLatitudeTerm * sinSquared(latitude)) * height +
	    freeAirSecondOrder * height * height;
}

double atmosphericCorrection(double height)
{
	return atmosphereAtSeaLevel - atmosphereFirstOrder * height +
	    atmosphereSecondOrder * height * height;
}

double freeAirAnomaly(double g, double latitude, double height)
{
	return g - (normalGravity(latitude) + heightCorrection(latitude, height)) +
	    atmosphericCorrection(height);
}

double bouguerAnomaly(double g, double latitude, double height, double density)
{
	// The slab comes out in m/s^2 and mgalPerSi brings it to mGal: density 2670 and height 1000 m
	// take off about 111.97 mGal.
	return freeAirAnomaly(g, latitude, height) -
	    2 * std::numbers::pi * gravitationalConstant * density * height * mgalPerSi;
}

bool readStationPlaces(const char *path, std::map<std::string, StationPlace> *places,
    std::string *message)
{
	CsvTable table;
	if (!readCsvTable(path, {"station", "lat", "lon", "elev_m"}, &table, message))
		return false;
	for (const CsvRow &row : table.rows) {
		StationPlace place;
		struct Column {
			const char *name;
			double *value;
		} numbers[] = {{"lat", &place.latitude}, {"lon", &place.longitude},
		    {"elev_m", &place.elevation}};
		// An empty field is refused too, since wholeNumber wants at least one character.
		for (const Column &c : numbers)
			if (!wholeNumber(table.field(row, c.name), c.value)) {
				*message = table.at(row) + c.name + ": \"" +
				    printable(table.field(row, c.name)) + "\" is not a number";
				return false;
			}
		// Longitudes up to 360 either way pass, so both -180..180 and 0..360 may be used.
		if (std::fabs(place.latitude) > 90 || std::fabs(place.longitude) > 360) {
			*message = table.at(row) + "lat: not a latitude and longitude in degrees";
			return false;
		}
		(*places)[table.field(row, "station")] = place;
	}
	return true;
}

void placesFromSamples(const std::vector<Sample> &samples,
    std::map<std::string, StationPlace> *places)
{
	// A sample lacking one of the three values is passed over whole; a later complete one can
	// still place the station.
	for (const Sample &s : samples)
		if (!std::isnan(s.latitude) && !std::isnan(s.longitude) && !std::isnan(s.elevation))
			places->try_emplace(s.station, StationPlace{s.latitude, s.longitude, s.elevation});
}
