#include "anomalies.h"

#include "printable_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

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

bool numberText(std::string text, double *value)
{
	const char *begin = text.c_str(), *end = begin + text.size();
	auto [ptr, ec] = std::from_chars(begin, end, *value);
	return ec == std::errc() && ptr == end && std::isfinite(*value);
}

std::string trimmedText(const std::string &text)
{
	std::size_t first = text.find_first_not_of(" \t\r");
	if (first == std::string::npos)
		return {};
	return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

double normalGravity(double latitude)
{
	const double s2 = sinSquared(latitude);
	return equatorialGravity * (1 + somiglianaConstant * s2) /
	    std::sqrt(1 - eccentricitySquared * s2);
}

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
	return freeAirAnomaly(g, latitude, height) -
	    2 * std::numbers::pi * gravitationalConstant * density * height * mgalPerSi;
}

bool readStationPlaces(const char *path, std::map<std::string, StationPlace> *places,
    std::string *message)
{
	std::ifstream in(path);
	const std::string name = printable(path);
	if (!in) {
		*message = name + ": " + std::strerror(errno);
		return false;
	}
	std::string line;
	long lineNumber = 0;
	int columns[4] = {-1, -1, -1, -1};
	static const char *const names[4] = {"station", "lat", "lon", "elev_m"};
	bool header = true;
	std::size_t width = 0;
	while (std::getline(in, line)) {
		lineNumber++;
		if (trimmedText(line).empty())
			continue;
		std::vector<std::string> fields;
		std::stringstream row(line);
		for (std::string field; std::getline(row, field, ',');)
			fields.push_back(trimmedText(field));
		const std::string at = name + ":" + std::to_string(lineNumber) + ": ";
		if (header) {
			for (std::size_t i = 0; i < fields.size(); i++)
				for (int k = 0; k < 4; k++)
					if (fields[i] == names[k])
						columns[k] = static_cast<int>(i);
			for (int k = 0; k < 4; k++)
				if (columns[k] < 0) {
					*message = at + names[k] + ": column is missing from the header";
					return false;
				}
			width = fields.size();
			header = false;
			continue;
		}
		if (fields.size() != width) {
			*message = at + "row: " + std::to_string(fields.size()) +
			    " fields where the header names " + std::to_string(width);
			return false;
		}
		StationPlace place;
		double *values[3] = {&place.latitude, &place.longitude, &place.elevation};
		for (int k = 1; k < 4; k++)
			if (!numberText(fields[columns[k]], values[k - 1])) {
				*message = at + names[k] + ": \"" + printable(fields[columns[k]]) +
				    "\" is not a number";
				return false;
			}
		if (std::fabs(place.latitude) > 90 || std::fabs(place.longitude) > 360) {
			*message = at + "lat: not a latitude and longitude in degrees";
			return false;
		}
		(*places)[fields[columns[0]]] = place;
	}
	return true;
}

void placesFromSamples(const std::vector<Sample> &samples,
    std::map<std::string, StationPlace> *places)
{
	for (const Sample &s : samples)
		if (!std::isnan(s.latitude) && !std::isnan(s.longitude) && !std::isnan(s.elevation))
			places->try_emplace(s.station, StationPlace{s.latitude, s.longitude, s.elevation});
}
