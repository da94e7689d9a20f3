/*
 * The tide programs' choice of model on the command line: -e the
 * elastic-Earth model, -l FILE the elastic model with the ocean loading of
 * the BLQ file FILE; neither, the classical model.  A program puts
 * MODEL_OPTIONS in its getopt string, hands each option to
 * takeModelOption before its own, and prepares its station with
 * prepareChosenStation; a model added later is added here.
 */
#ifndef CLI_MODEL_OPTIONS_H
#define CLI_MODEL_OPTIONS_H

#include "tide_station.h"

// The getopt letters of the model options, to be spliced into a program's.
#define MODEL_OPTIONS "el:"

struct ModelChoice {
	TideModel model = classicalModel;
	const char *loadingPath = nullptr;  // the BLQ file of -l
};

// Records option (with its argument) in *choice and returns true if it is
// a model option; false, and *choice unchanged, for any other.
bool takeModelOption(int option, const char *argument, ModelChoice *choice);

/*
 * Prepares *station, at longitude and latitude (decimal degrees, positive
 * east and north) and elevation (metres), for the chosen model, the
 * loading file read and checked.  On failure writes the reader's message,
 * which names the file, with warnx(3) and returns false.
 */
bool prepareChosenStation(TideStation *station, const ModelChoice &choice,
    double longitude, double latitude, double elevation);

#endif
