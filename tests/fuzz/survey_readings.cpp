// Any file as survey readings, then through the whole adjustment tied to
// its first station.  The reader either refuses it with a message that
// names the file and holds no control character, or gives samples whose
// times, readings and tides are finite and whose stations are named; the
// adjustment of what was read either refuses with a message or gives a
// finite value and SD for every station.
#include "fuzz_file.h"
#include "gravadjust/network.h"
#include "gravadjust/readings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &path = fuzzFile("readings", data, size);
	std::vector<Sample> samples;
	std::string message;
	if (!readReadingsFile(path.c_str(), &samples, &message)) {
		if (message.rfind(path, 0) != 0)
			std::abort();
		for (unsigned char c : message)
			if (c < 0x20 || c == 0x7f)
				std::abort();
		return 0;
	}
	for (const Sample &s : samples)
		if (!std::isfinite(s.utc) || !std::isfinite(s.reading) || !std::isfinite(s.tide) ||
		    s.station.empty() || s.line <= 0)
			std::abort();
	if (samples.empty() || !checkStationNames(samples, &message))
		return 0;
	std::vector<Occupation> occupations;
	if (!formOccupations(samples, OccupationRules{}, &occupations, &message))
		return 0;
	std::map<std::string, std::vector<Occupation>> surveys;
	for (const Occupation &o : occupations)
		surveys[o.survey].push_back(o);
	for (DriftMethod method : {DriftMethod::none, DriftMethod::roman, DriftMethod::lsq})
		for (const auto &[name, list] : surveys) {
			Datum base;
			base.station = list.front().station;
			base.sd = 0.001;
			base.file = "--base";
			AdjustRules rules;
			rules.ties.method = method;
			rules.ties.sdMin = 0.001;
			SurveyResult result;
			if (!adjustSurvey(name, list, {base}, rules, &result, &message))
				continue;
			for (const StationResult &s : result.stations)
				if (!std::isfinite(s.g) || !std::isfinite(s.sd))
					std::abort();
		}
	return 0;
}
