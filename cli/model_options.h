/*
 * The tide programs' choice of model on the command line: -e the
 * elastic-Earth model, -l FILE the elastic model with the ocean loading of
 * the BLQ file FILE, -p FILE the elastic model with the Earth's
 * orientation of an IERS or ETERNA file (the pole tide, the length of day,
 * UT1 - UTC), --mean-pole=iers2018 the pole x and y are taken from; none,
 * the classical model.  A program puts MODEL_OPTIONS in its getopt string
 * and MODEL_LONG_OPTIONS among its long options, shows them in its usage
 * text with MODEL_SYNOPSIS and writeModelUsage or writeModelOptionRows, hands
 * each option to takeModelOption before its own, prepares its station
 * with prepareChosenStation and asks chosenSpanServed before it computes;
 * a model or correction added later is added here.
 */
#ifndef CLI_MODEL_OPTIONS_H
#define CLI_MODEL_OPTIONS_H

#include "cli/station_files.h"
#include "tide_station.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The getopt letters of the model options, to be spliced into a program's.
#define MODEL_OPTIONS "el:p:"

// The model options in the synopsis of a usage text.
#define MODEL_SYNOPSIS "[-e] [-l file.blq] [-p eop-file] [--mean-pole=iers2018]"

// Writes the model options explained, in the "where" lines of a usage
// text that are indented by six blanks; the program ends the last line
// with its ";" or "." and a newline.
void writeModelUsage(std::FILE *to);

// Writes the model options as the first rows of a table of options,
// "options:" in front of the first, each with what it does from column 20.
void writeModelOptionRows(std::FILE *to);

// The value getopt_long gives for --mean-pole, beyond every character.
enum { meanPoleOption = 0x100 };
// The long model options, to be spliced into a program's table.
#define MODEL_LONG_OPTIONS {"mean-pole", required_argument, nullptr, meanPoleOption}

struct ModelChoice {
	TideModel model = classicalModel;
	const char *loadingPath = nullptr;      // the BLQ file of -l
	const char *orientationPath = nullptr;  // the Earth-orientation file of -p
	const char *meanPole = nullptr;         // --mean-pole
};

// Records option (with its argument) in *choice and returns true if it is
// a model option; false, and *choice unchanged, for any other.
bool takeModelOption(int option, const char *argument, ModelChoice *choice);

/*
 * A station at longitude and latitude (decimal degrees, positive east and
 * north) and elevation (metres) for the chosen model, its files read and
 * checked, for the moments of span where the program knows them before it
 * starts (only the rows of an Earth-orientation file that they need are
 * read).  On failure writes the reader's message, which names the file,
 * with warnx(3) and returns nullptr.  Free it with tideStationFree.
 */
TidePreparedStation *prepareChosenStation(const ModelChoice &choice, double longitude,
    double latitude, double elevation, const StationSpan *span = nullptr);

/*
 * Whether the station's files serve the UTC moment given and the seconds
 * after it.  When they do not, writes the message that names the file and
 * its span with warnx(3), after context and ": " when context is not
 * nullptr, and returns false.  The first time in a run that predicted
 * values serve it, says so on standard error.
 */
bool chosenSpanServed(const TidePreparedStation *station, int32_t year,
    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
    int64_t seconds, const char *context);

// The same, the message of a span not served left in message (size
// bytes) for the caller to write, as a reader of many moments gathers
// them into one; the predicted values' note is said as above.
bool chosenSpanCovered(const TidePreparedStation *station, int32_t year,
    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
    int64_t seconds, char *message, std::size_t size);

#endif
