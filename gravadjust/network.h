/*
 * From samples to the adjusted network of one survey: the occupations of
 * the stations, the ties between them by the chosen drift method, the
 * observation equations with the datums, and the adjusted values.
 * Gravity in mGal, times in UTC seconds (readings.h) and, in the drift
 * polynomials, days from the loop's first occupation.
 */
#ifndef GRAVADJUST_NETWORK_H
#define GRAVADJUST_NETWORK_H

#include "gravadjust/adjustment.h"
#include "gravadjust/readings.h"

#include <map>
#include <string>
#include <vector>

struct Occupation {
	std::string survey, loop, station, meter;
	double utc = 0;    // the samples' mean time (weighted when they have SDs)
	double value = 0;  // mean of reading + tide (+ the pressure correction), mGal
	double sd = 0;     // mGal
	int samples = 0;
	const Sample *first = nullptr;  // its first sample, for messages
};

struct OccupationRules {
	double singleSampleSd = 0.003;  // mGal, an occupation of one sample without its SD
	double sampleSdAdd = 0;         // mGal, in quadrature to each sample's sd / sqrt(dur)
	bool pressure = false;          // the atmospheric pressure correction
};

/*
 * The occupations of the kept samples: consecutive samples of one
 * station within one loop (and one occupation label) form one.  Without
 * sample SDs: the mean value and time, the samples' population SD (a
 * single sample gets singleSampleSd).  With sample SDs and durations:
 * each sample's standard error sd / sqrt(dur) (sampleSdAdd in
 * quadrature), the inverse-variance weighted means, SD sqrt(1 / sum w).
 * Loops are kept in the order they first appear, samples in file order.
 * false with "FILE:LINE: COLUMN: PROBLEM" in *message for a loop whose
 * times run backwards, and with --pressure for a sample without its
 * pressure or height.
 */
bool formOccupations(const std::vector<Sample> &samples, const OccupationRules &rules,
    std::vector<Occupation> *occupations, std::string *message);

// The atmospheric pressure correction, mGal: +0.3 microGal/hPa (p - pn),
// pn = 1013.25 (1 - 0.0065 H / 288.15)^5.2559 hPa at height H (m).
double pressureCorrection(double pressureHpa, double heightM);

enum class DriftMethod { none, roman, lsq };

struct TieRules {
	DriftMethod method = DriftMethod::none;
	int degree = 1;            // lsq
	double maxGapMinutes = 0;  // roman, 0 for no limit
	double sdFactor = 1, sdAdd = 0, sdMin = 0;
	double singleTripletSd = 0.003;  // roman, a pair with a single triplet
};

struct Tie {
	std::string survey, loop, from, to, meter;
	double tFrom = 0, tTo = 0;  // UTC seconds
	double dg = 0;   // mGal, to - from as read
	double sd = 0;   // as the method gives it, before the rules
	double sdUsed = 0;  // max(sdMin, sdFactor * sd + sdAdd)
	const Sample *where = nullptr;
};

// The ties of the occupations (all of one survey) by rules.method.
std::vector<Tie> formTies(const std::vector<Occupation> &occupations,
    const TieRules &rules);

struct Datum {
	std::string survey;  // "" for every survey
	std::string station;
	double g = 0, sd = 0;  // mGal, at the ground
	std::string file;
	long line = 0;
};

/*
 * Reads the datums CSV: station, g_mgal, sd_mgal required;
 * gradient_ugal_per_cm and transfer_height_cm (g is then taken to the
 * ground, g - gradient * height) and survey optional.  false with
 * "PATH:LINE: COLUMN: PROBLEM" in *message.
 */
bool readDatums(const char *path, std::vector<Datum> *datums, std::string *message);

struct StationResult {
	std::string station;
	double g = 0, sd = 0;
	int observations = 0;  // the ties that reach it
	double datumResidual = NAN;
};

struct SurveyResult {
	std::string survey;
	std::vector<StationResult> stations;
	std::vector<Tie> ties;
	std::vector<double> tieAdjusted, tieResidual, tieRedundancy, tieStandardized;
	std::vector<bool> tieFlagged;
	struct Drift {
		std::string loop;
		int degree;
		double coefficient, sd;  // mGal per day^degree
	};
	std::vector<Drift> drift;
	struct Calibration {
		std::string meter;
		double factor, sd;
	};
	std::vector<Calibration> calibration;
	Adjustment adjustment;
	int unknowns = 0;
};

struct AdjustRules {
	TieRules ties;
	bool calibration = false;
	double alpha = 0.05;
};

/*
 * Adjusts one survey's occupations on its datums (each weighted by its
 * SD).  Refuses, with the stations named in *message: a station no tie
 * reaches, a datum no tie reaches, a part of the network no datum
 * reaches, a tie of SD 0, a singular system.
 */
bool adjustSurvey(const std::string &survey, const std::vector<Occupation> &occupations,
    const std::vector<Datum> &datums, const AdjustRules &rules, SurveyResult *result,
    std::string *message);

/*
 * Refuses two station names that differ only by case or by blanks around
 * them ("A1" and "a1 "), naming both and where each is read.
 */
bool checkStationNames(const std::vector<Sample> &samples, std::string *message);

// Refuses a datum whose station no survey occupies, naming its line.
bool checkDatumsReached(const std::vector<Datum> &datums,
    const std::map<std::string, std::vector<Occupation>> &surveys, std::string *message);

bool stationOccupied(const std::vector<Occupation> &occupations, const std::string &station);

#endif
