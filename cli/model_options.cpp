#include "model_options.h"

#include "printable_text.h"

#include <err.h>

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
	default:
		return false;
	}
}

bool prepareChosenStation(TideStation *station, const ModelChoice &choice,
    double longitude, double latitude, double elevation)
{
	char message[512];
	if (prepareTideStation(station, choice.model, longitude, latitude,
	    elevation, choice.loadingPath, message, sizeof message) == 0)
		return true;
	warnx("%s", printable(message).c_str());
	return false;
}
