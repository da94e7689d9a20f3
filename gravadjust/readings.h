/*
 * The samples of relative-gravity surveys, read from the files the
 * meters and the suite write, each layout told from its content, never
 * from the file's name:
 *  - the neutral readings CSV (a header line of column names, in any
 *    order; unknown columns ignored);
 *  - a Scintrex CG-6 .dat export (its "/"-comment header, then the
 *    tab-separated "Station Date Time CorrGrav ..." table);
 *  - a Scintrex CG-5 text export ("/ CG-5 SURVEY" header, white-space
 *    separated rows under the "/---LINE---STATION---..." line);
 *  - a ZLS Burris export (no header; rows of 16 fields, or 15 without
 *    the operator).
 * A reading is the meter's value WITHOUT any tide correction, in mGal;
 * tide is the correction to add to it (corrected = reading + tide).
 * For the meters' exports, whose gravity column includes their own tide
 * correction, reading = gravity - tide.
 */
#ifndef GRAVADJUST_READINGS_H
#define GRAVADJUST_READINGS_H

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct Sample {
	std::string survey;      // "" when the file names none
	std::string loop;        // the meter's line; by default the UTC day
	std::string occupation;  // "" unless given
	std::string meter;
	std::string station;
	double utc = NAN;        // seconds from 1970-01-01T00:00:00Z, leap seconds not counted
	double reading = NAN;    // mGal, without tide
	double tide = 0;         // mGal, the correction to add
	double sd = NAN;         // the sample's SD, mGal, where the meter gives it
	double duration = NAN;   // its integration time, s
	double height = NAN;     // instrument height, m
	double pressure = NAN;   // hPa
	double latitude = NAN, longitude = NAN, elevation = NAN;  // degrees, m
	bool keep = true;
	const char *file = nullptr;  // where it was read, for messages
	long line = 0;
};

enum class ReadingsLayout { neutralCsv, cg6, cg5, burris };

// The layout's name for messages and the manual: "readings CSV",
// "CG-6 export", "CG-5 export", "Burris export".
const char *layoutName(ReadingsLayout layout);

/*
 * Appends the samples of the file at path to *samples.  Returns true, or
 * false with *message set to "PATH:LINE: COLUMN: PROBLEM" (or
 * "PATH: PROBLEM" for the file as a whole): a column missing from the
 * header, a time that is not one, a reading that is not a number (NaN
 * included), a file of none of the layouts, named for what it is when it
 * is an ocean-loading (BLQ) or Earth-orientation file.
 */
bool readReadingsFile(const char *path, std::vector<Sample> *samples,
    std::string *message, ReadingsLayout *layout = nullptr);

/*
 * The layout of a file's text, told from its first lines; false with a
 * problem for the message "PATH: PROBLEM" when it is none of them.
 */
bool detectLayout(std::string_view text, ReadingsLayout *layout, std::string *problem);

// A station or loop written as a number by the meter ("1.0000000") as
// the name it stands for ("1"); any other text unchanged.
std::string numberedName(std::string_view text);

// Reads "YYYY-MM-DDThh:mm:ss[.fff](Z|+hh:mm|-hh:mm)" into UTC seconds;
// false when it is no such time.
bool readUtc(std::string_view text, double *utc);

// A UTC instant as the tide library takes it: the clock's fields, the
// second's fraction apart.
struct SampleClock {
	int year, month, day, hour, minute, second;
	double fraction;
};
SampleClock sampleClock(double utc);

// "2017-04-17T15:30:55Z", with ".fff" where the instant has milliseconds.
std::string utcText(double utc);

// The neutral CSV's header, as --readings-out writes it.
extern const char *const readingsCsvHeader;

// Writes the samples in the neutral CSV, the header first; false when
// writing failed.
bool writeReadingsCsv(std::FILE *to, const std::vector<Sample> &samples);

// Writes the samples in the neutral CSV to path, through a temporary name
// renamed at the end; false with "PATH: PROBLEM" in *message.
bool writeReadingsFile(const char *path, const std::vector<Sample> &samples,
    std::string *message);

#endif
