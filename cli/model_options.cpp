/*
 * Command-line options are gathered one at a time into a ModelChoice, from which a station is
 * prepared once they have all been read; the station is then asked whether its files serve the
 * moments to be computed. Refusals go to standard error and come back as nullptr or false, leaving
 * the caller to decide how to end. The usage writers describe the same options, so a change to one
 * side needs the other.
 */
#include "cli/model_options.h"

#include "text/printable_text.h"
#include "cli/station_files.h"
#include "text/wrapped_text.h"

#include <err.h>
#include <string>

// The usage texts' lines end by column 78.
constexpr std::size_t usageWidth = 78;

// What -p reads, as every usage text says it.
static std::string orientationOption()
{
	return std::string("pole tide, length of day and UT1-UTC from an Earth-orientation file (") +
	       orientationLayoutList() + "), implies -e";
}

void writeModelUsage(std::FILE *to)
{
	std::fputs("      -e: elastic-Earth model; -l: ocean loading from file.blq, implies -e;\n", to);
	std::string options = "-p: " + orientationOption() +
	                      "; --mean-pole=iers2018: the pole from the IERS secular pole, not the "
	                      "reference pole";
	std::fputs(wrappedText(options, "      ", 6, usageWidth).c_str(), to);
}

void writeModelOptionRows(std::FILE *to)
{
	std::fputs("options: -e         elastic-Earth model (factors by frequency and latitude)\n"
	           "         -l FILE    ocean loading from a BLQ file, implies -e\n", to);
	// The label is 20 characters long, matching the 20 passed with it and the column where the
	// literal rows above and below begin their explanations; change them together.
	std::fputs(wrappedText(orientationOption(), "         -p FILE    ", 20, usageWidth).c_str(), to);
	std::fputs("\n"
	           "         --mean-pole=iers2018\n"
	           "                    x and y from the IERS secular pole, not the reference pole\n",
	           to);
}

// Options may come in any order, since none sets the model back to classical; a repeated one
// replaces the earlier path. The argument pointer is kept, not its text, so it must outlive
// *choice.
bool takeModelOption(int option, const char *argument, ModelChoice *choice)
{
	switch (option) {
	case 'e':
		choice->model = elasticModel;
		return true;
	case 'l':
		choice->model = elasticModel;
		choice->loadingPath = argument;
		return true;
	case 'p':
		choice->model = elasticModel;
		choice->orientationPath = argument;
		return true;
	case meanPoleOption:
		choice->meanPole = argument;
		return true;
	default:
		return false;
	}
}

TidePreparedStation *prepareChosenStation(const ModelChoice &choice, double longitude,
    double latitude, double elevation, const StationSpan *span)
{
	// Checked here rather than in takeModelOption because -p may follow --mean-pole on the command
	// line.
	if (choice.meanPole != nullptr && choice.orientationPath == nullptr) {
		warnx("--mean-pole needs an Earth-orientation file (-p)");
		return nullptr;
	}
	char message[1024];
	TidePreparedStation *station = stationFromFiles(choice.model, longitude,
	    latitude, elevation, {choice.loadingPath, choice.orientationPath,
	    choice.meanPole, span}, message, sizeof message);
	// A failure with an empty message is reported as lack of memory; any other failure brings its
	// own text.
	if (station == nullptr && message[0] == '\0')
		warnx("no memory for the station");
	else if (station == nullptr)
		warnx("%s", printable(message).c_str());
	return station;
}

bool chosenSpanCovered(const TidePreparedStation *station, int32_t year,
    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
    int64_t seconds, char *message, std::size_t size)
{
	// Said once in a run, however many moments the predictions serve.
	static bool predictedSaid;
	// Negative means not served, and message is left for the caller; 1 means served by predicted
	// values, and message then holds the note written below, so its text alone is no sign of
	// failure.
	int served = tideStationCovers(station, year, month, day, hour, minute,
	    second, seconds, message, size);
	if (served < 0)
		return false;
	if (served == 1 && !predictedSaid) {
		predictedSaid = true;
		warnx("%s", printable(message).c_str());
	}
	return true;
}

bool chosenSpanServed(const TidePreparedStation *station, int32_t year,
    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
    int64_t seconds, const char *context)
{
	char message[1024];
	if (chosenSpanCovered(station, year, month, day, hour, minute, second,
	    seconds, message, sizeof message))
		return true;
	if (context != nullptr)
		warnx("%s: %s", context, printable(message).c_str());
	else
		warnx("%s", printable(message).c_str());
	return false;
}
