/*
 * gravadjust: from the readings of relative-gravity surveys to adjusted
 * gravity at every station, with its SD, the residual of every tie, the
 * drift of every loop and the statistics of every survey's network.
 */
#include "gravadjust/anomalies.h"
#include "cli/bad_option.h"
#include "cli/model_options.h"
#include "gravadjust/network.h"
#include "cli/number_argument.h"
#include "text/printable_text.h"
#include "gravadjust/readings.h"
#include "cli/standard_output.h"
#include "cli/suite_version.h"
#include "gravadjust/survey_output.h"
#include "tide_station.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <err.h>
#include <getopt.h>
#include <map>
#include <string>
#include <vector>

// Numbered on from the last model option, because one getopt_long call returns both sets of codes
// and they must not collide.
enum {
	driftOption = meanPoleOption + 1, degreeOption, maxGapOption, sdFactorOption,
	sdAddOption, sdMinOption, sampleSdAddOption, singleSampleSdOption,
	calibrationOption, datumsOption, baseOption, alphaOption, tideOption,
	stationsOption, densityOption, pressureOption, readingsOutOption, plotOption,
};

[[noreturn]] static void usage(std::FILE *to, int status);
static bool readBase(const char *text, Datum *base);
static bool modelTides(std::vector<Sample> *samples, const ModelChoice &model,
    const std::map<std::string, StationPlace> &places);

// Collects the samples of all files, gathers positions, may replace the tides, then forms
// occupations, groups them by survey and adjusts each survey by itself before writing results. The
// order matters: positions must be known before modelTides, and modelTides must run before
// writeReadingsFile and formOccupations, so that both see the replaced tides. A failure on the way
// ends the run with status 1.
int main(int argc, char *argv[])
{
	static const option longOptions[] = {
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		MODEL_LONG_OPTIONS,
		{"drift", required_argument, nullptr, driftOption},
		{"degree", required_argument, nullptr, degreeOption},
		{"max-gap", required_argument, nullptr, maxGapOption},
		{"sd-factor", required_argument, nullptr, sdFactorOption},
		{"sd-add", required_argument, nullptr, sdAddOption},
		{"sd-min", required_argument, nullptr, sdMinOption},
		{"sample-sd-add", required_argument, nullptr, sampleSdAddOption},
		{"single-sample-sd", required_argument, nullptr, singleSampleSdOption},
		{"calibration", no_argument, nullptr, calibrationOption},
		{"datums", required_argument, nullptr, datumsOption},
		{"base", required_argument, nullptr, baseOption},
		{"alpha", required_argument, nullptr, alphaOption},
		{"tide", required_argument, nullptr, tideOption},
		{"stations", required_argument, nullptr, stationsOption},
		{"density", required_argument, nullptr, densityOption},
		{"pressure", no_argument, nullptr, pressureOption},
		{"readings-out", required_argument, nullptr, readingsOutOption},
		{"plot", no_argument, nullptr, plotOption},
		{nullptr, 0, nullptr, 0},
	};
	static const char shortOptions[] = MODEL_OPTIONS "o:";
	ModelChoice model;
	AdjustRules rules;
	OccupationRules occupationRules;
	const char *datumsPath = nullptr, *stationsPath = nullptr, *readingsOut = nullptr,
	    *outputDir = nullptr;
	bool modelTide = false, plot = false, haveBase = false;
	Datum base;
	double density = 2670;
	int32_t degree = 1;
	int ch;
	opterr = 0;  // warnBadOption shows the option printable
	while ((ch = getopt_long(argc, argv, shortOptions, longOptions, nullptr)) != -1) {
		// The model's options are offered the code first; only codes it does not take reach the
		// switch.
		if (takeModelOption(ch, optarg, &model))
			continue;
		bool good = true;
		switch (ch) {
		case 'h':
			// usage does not return, so this case needs no break.
			usage(stdout, 0);
		case 'V':
			std::printf("%s %s\n", "gravadjust", SUITE_VERSION);
			return finishStandardOutput();
		case driftOption:
			if (std::strcmp(optarg, "none") == 0)
				rules.ties.method = DriftMethod::none;
			else if (std::strcmp(optarg, "roman") == 0)
				rules.ties.method = DriftMethod::roman;
			else if (std::strcmp(optarg, "lsq") == 0)
				rules.ties.method = DriftMethod::lsq;
			else {
				warnx("drift \"%s\" is not none, roman or lsq", printable(optarg).c_str());
				good = false;
			}
			break;
		case degreeOption:
			good = wholeNumberArgument("degree", optarg, 1, 9, &degree);
			// Copied even when the argument was refused, which does no harm: good is then false
			// and the run ends below the switch.
			rules.ties.degree = degree;
			break;
		case maxGapOption:
			good = numberArgument("max-gap", optarg, 0, HUGE_VAL, &rules.ties.maxGapMinutes);
			break;
		case sdFactorOption:
			good = numberArgument("sd-factor", optarg, 0, HUGE_VAL, &rules.ties.sdFactor);
			break;
		case sdAddOption:
			good = numberArgument("sd-add", optarg, 0, HUGE_VAL, &rules.ties.sdAdd);
			break;
		case sdMinOption:
			good = numberArgument("sd-min", optarg, 0, HUGE_VAL, &rules.ties.sdMin);
			break;
		case sampleSdAddOption:
			good = numberArgument("sample-sd-add", optarg, 0, HUGE_VAL,
			    &occupationRules.sampleSdAdd);
			break;
		case singleSampleSdOption:
			good = numberArgument("single-sample-sd", optarg, 0, HUGE_VAL,
			    &occupationRules.singleSampleSd);
			// One option sets both SDs, so that a single sample and a single triplet are given the
			// same value.
			rules.ties.singleTripletSd = occupationRules.singleSampleSd;
			break;
		case calibrationOption:
			rules.calibration = true;
			break;
		case datumsOption:
			datumsPath = optarg;
			break;
		case baseOption:
			// readBase sets g and sd afresh each time, so with --base given twice the last one
			// counts and inherits nothing from the first.
			good = haveBase = readBase(optarg, &base);
			break;
		case alphaOption:
			good = numberArgument("alpha", optarg, 0, 1, &rules.alpha);
			// The range given to numberArgument names the ends 0 and 1; this test shuts them out,
			// as adjust needs alpha strictly between them.
			if (good && !(rules.alpha > 0 && rules.alpha < 1)) {
				warnx("alpha \"%s\" is not within 0 to 1, both left out",
				    printable(optarg).c_str());
				good = false;
			}
			break;
		case tideOption:
			if (std::strcmp(optarg, "readings") == 0)
				modelTide = false;
			else if (std::strcmp(optarg, "model") == 0)
				modelTide = true;
			else {
				warnx("tide \"%s\" is not readings or model", printable(optarg).c_str());
				good = false;
			}
			break;
		case stationsOption:
			stationsPath = optarg;
			break;
		case densityOption:
			good = numberArgument("density", optarg, 0, 20000, &density);
			break;
		case pressureOption:
			occupationRules.pressure = true;
			break;
		case readingsOutOption:
			readingsOut = optarg;
			break;
		case plotOption:
			plot = true;
			break;
		case 'o':
			outputDir = optarg;
			break;
		default:
			warnBadOption(argv, shortOptions);
			usage(stderr, 1);
		}
		if (!good)
			return 1;
	}
	// From here argv holds only the readings files: optind is the first argument that getopt_long
	// did not take as an option.
	argc -= optind;
	argv += optind;
	if (argc < 1)
		usage(stderr, 1);
	// Tested before any file is read, since plotDrift is handed outputDir and would get a null
	// pointer.
	if (plot && outputDir == nullptr) {
		warnx("--plot draws into the folder of -o DIR: give -o");
		return 1;
	}

	std::vector<Sample> samples;
	std::string message;
	// The files append to one list, and occupations are later grouped by survey name, not by file.
	for (int i = 0; i < argc; i++)
		if (!readReadingsFile(argv[i], &samples, &message))
			errx(1, "%s", message.c_str());
	if (!checkStationNames(samples, &message))
		errx(1, "%s", message.c_str());

	std::map<std::string, StationPlace> places;
	if (stationsPath != nullptr && !readStationPlaces(stationsPath, &places, &message))
		errx(1, "%s", message.c_str());
	// Done even when no model tide is asked for, because a map that is not empty also turns on the
	// anomaly columns below.
	placesFromSamples(samples, &places);
	// modelTides gives its own warnings for a missing position, so nothing is printed here.
	if (modelTide && !modelTides(&samples, model, places))
		return 1;

	if (readingsOut != nullptr && !writeReadingsFile(readingsOut, samples, &message))
		errx(1, "%s", message.c_str());
	// Given nothing to tie the surveys to, a conversion only.
	if (readingsOut != nullptr && datumsPath == nullptr && !haveBase)
		return finishStandardOutput();

	std::vector<Datum> datums;
	if (datumsPath != nullptr && !readDatums(datumsPath, &datums, &message))
		errx(1, "%s", message.c_str());
	std::vector<Occupation> occupations;
	if (!formOccupations(samples, occupationRules, &occupations, &message))
		errx(1, "%s", message.c_str());

	// Each survey on its own, in the order the files name them.
	std::vector<std::string> surveys;
	// The map sorts by name, so the vector surveys keeps the order of first appearance:
	// occupations of B, A, B give surveys B, A. A list is empty only at its survey's first
	// occupation, which is when the name is noted.
	std::map<std::string, std::vector<Occupation>> bySurvey;
	for (const Occupation &o : occupations) {
		auto &list = bySurvey[o.survey];
		if (list.empty())
			surveys.push_back(o.survey);
		list.push_back(o);
	}
	// Comes before the loop, so that a datum refused here ends the run before any survey is
	// adjusted.
	if (!checkDatumsReached(datums, bySurvey, &message))
		errx(1, "%s", message.c_str());
	// Sized once up front: results[k] belongs to surveys[k].
	std::vector<SurveyResult> results(surveys.size());
	for (std::size_t k = 0; k < surveys.size(); k++) {
		const auto &surveyOccupations = bySurvey[surveys[k]];
		std::vector<Datum> own;
		// A datum that names a survey goes to that survey alone; one with an empty survey goes to
		// each survey that occupied its station.
		for (const Datum &d : datums)
			if (d.survey == surveys[k] ||
			    (d.survey.empty() && stationOccupied(surveyOccupations, d.station)))
				own.push_back(d);
		// The base is a fallback per survey: with datums for survey A only, A uses those and B
		// gets --base. Without a base, adjustSurvey receives an empty list.
		if (own.empty() && haveBase)
			own.push_back(base);
		if (!adjustSurvey(surveys[k], surveyOccupations, own, rules, &results[k], &message))
			errx(1, "%s", message.c_str());
	}

	// One position is enough to switch the anomaly columns on for the whole output.
	const AnomalyRules anomalies{density, !places.empty()};
	if (outputDir != nullptr &&
	    !writeSurveyFolder(outputDir, results, places, anomalies, rules, &message))
		errx(1, "%s", message.c_str());
	// Takes the ungrouped occupations of all surveys, beside the results.
	if (plot && !plotDrift(outputDir, results, occupations, &message))
		errx(1, "%s", message.c_str());
	// The rows written out before the summary, where both go to one
	// terminal, and no summary of a run whose output was lost.
	if (!writeAdjusted(stdout, results, places, anomalies) || std::fflush(stdout) != 0) {
		// The returned status is not needed, as the run has already failed and returns 1.
		finishStandardOutput();
		return 1;
	}
	writeSummary(stderr, results);
	return finishStandardOutput();
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fputs("usage: gravadjust [--drift=none|roman|lsq] [--degree=K] [--max-gap=MINUTES]\n"
	    "                  [--sd-factor=F] [--sd-add=MGAL] [--sd-min=MGAL]\n"
	    "                  [--sample-sd-add=MGAL] [--single-sample-sd=MGAL]\n"
	    "                  [--calibration] [--datums=FILE] [--base=STATION[:MGAL[:SD]]]\n"
	    "                  [--alpha=A] [--tide=readings|model]\n"
	    "                  " MODEL_SYNOPSIS "\n"
	    "                  [--stations=FILE] [--density=KG_M3] [--pressure]\n"
	    "                  [--readings-out=FILE] [--plot] [-o DIR] readings ...\n"
	    "where each readings file is a readings CSV or a CG-6, CG-5 or Burris export;\n"
	    "      --drift: ties of successive occupations (none), of triplets (roman)\n"
	    "      or with a drift polynomial of degree K per loop (lsq);\n"
	    "      --tide=model: the suite's tide at each station, positions from the\n"
	    "      readings or --stations;\n",
	    to);
	// Continues the list that the semicolon above leaves open; the full stop after it closes the
	// sentence.
	writeModelUsage(to);
	std::fputs(".\n", to);
	// status counts only for text sent to stderr. On stdout the exit code is that of
	// finishStandardOutput, so help that could not be written need not end as a success.
	std::exit(to == stdout ? finishStandardOutput() : status);
}

// --base=STATION[:MGAL[:SD]], 0 and 0.001 mGal unless given.
static bool readBase(const char *text, Datum *base)
{
	std::string s(text);
	// Defaults come first, because the text may end after the station or after the gravity: "P1"
	// keeps both, "P1:980000" keeps only the SD, and "P1:980000:0.01" replaces both.
	base->g = 0;
	base->sd = 0.001;
	base->file = "--base";
	std::size_t first = s.find(':');
	// Without a colon first is npos, and substr then takes the whole text as the station.
	base->station = s.substr(0, first);
	if (base->station.empty()) {
		warnx("base \"%s\" names no station", printable(text).c_str());
		return false;
	}
	if (first == std::string::npos)
		return true;
	std::string rest = s.substr(first + 1);
	std::size_t second = rest.find(':');
	// Copied out so that the C string ends at the second colon; in place it would run on into the
	// SD.
	std::string g = rest.substr(0, second);
	if (!numberArgument("base gravity", g.c_str(), -HUGE_VAL, HUGE_VAL, &base->g))
		return false;
	if (second == std::string::npos)
		return true;
	std::string sd = rest.substr(second + 1);
	if (!numberArgument("base SD", sd.c_str(), 0, HUGE_VAL, &base->sd))
		return false;
	// The limit passed above is 0 itself, which must not get through: a weight of 1/SD^2 has no
	// finite value there.
	if (!(base->sd > 0)) {
		warnx("base SD \"%s\" is not above 0", printable(sd).c_str());
		return false;
	}
	return true;
}

// The model's tide at each sample's station in place of the readings' own.
static bool modelTides(std::vector<Sample> *samples, const ModelChoice &model,
    const std::map<std::string, StationPlace> &places)
{
	// One prepared station per name, made at its first sample and reused for the rest. The map's
	// pointers are owned here, so failures inside the loop break out instead of returning, to
	// reach the freeing at the end.
	std::map<std::string, TidePreparedStation *> prepared;
	bool good = true;
	for (Sample &s : *samples) {
		auto place = places.find(s.station);
		if (place == places.end()) {
			warnx("%s:%ld: station: \"%s\" has no position for the model's tide "
			    "(lat, lon and elev_m, or --stations)", printable(s.file).c_str(), s.line,
			    printable(s.station).c_str());
			good = false;
			break;
		}
		// A reference to the map's slot: a new name starts as nullptr, and the assignment below
		// stores the prepared station in the map.
		TidePreparedStation *&station = prepared[s.station];
		if (station == nullptr) {
			const StationPlace &p = place->second;
			// Longitude goes before latitude here, the reverse of their order in StationPlace.
			station = prepareChosenStation(model, p.longitude, p.latitude, p.elevation);
			if (station == nullptr) {
				good = false;
				break;
			}
		}
		SampleClock clock = sampleClock(s.utc);
		const std::string context = printable(s.file) + ":" + std::to_string(s.line);
		// The span is checked with the whole second; the fraction is added only for the tide
		// itself.
		if (!chosenSpanServed(station, clock.year, clock.month, clock.day, clock.hour,
		    clock.minute, clock.second, 0, context.c_str())) {
			good = false;
			break;
		}
		// microGal to mGal; the correction to add is the tide itself.
		s.tide = tideStationTide(station, clock.year, clock.month, clock.day, clock.hour,
		    clock.minute, clock.second + clock.fraction) / 1000;
	}
	// Reached after success and after each break alike. On failure the samples before the failing
	// one already carry the model's tide, so the caller must not go on with them; main returns at
	// once.
	for (auto &[name, station] : prepared)
		tideStationFree(station);
	return good;
}
