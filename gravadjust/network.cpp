// Occupations, ties, datums and the adjustment of one survey.
#include "gravadjust/network.h"

#include "civil/civil_time.h"
#include "gravadjust/csv_table.h"
#include "text/printable_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <map>
#include <numeric>

namespace {

// Atmospheric pressure correction (Hinze et al. 2005; the standard
// atmosphere of ISO 2533 for the normal pressure at a height).
constexpr double pressureAdmittance = 0.3e-3;  // mGal per hPa
constexpr double seaLevelPressure = 1013.25;   // hPa
constexpr double lapseRate = 0.0065;           // K per m
constexpr double seaLevelTemperature = 288.15; // K
constexpr double pressureExponent = 5.2559;

// Gives the FILE:LINE prefix of a message; a sample without a file name is reported as "readings".
std::string where(const Sample *s)
{
	return printable(s->file != nullptr ? s->file : "readings") + ":" +
	    std::to_string(s->line);
}

std::string quoted(const std::string &text)
{
	return "\"" + printable(text) + "\"";
}

// The names of at most a few stations, for a message.
std::string stationList(const std::vector<std::string> &names)
{
	// With 10 names, the first 8 are printed and " and 2 more" closes the list.
	constexpr std::size_t shown = 8;
	std::string text;
	for (std::size_t i = 0; i < names.size() && i < shown; i++)
		text += (i ? ", " : "") + quoted(names[i]);
	if (names.size() > shown)
		text += " and " + std::to_string(names.size() - shown) + " more";
	return text;
}

std::string surveyName(const std::string &survey)
{
	return survey.empty() ? std::string("the survey") : "survey " + quoted(survey);
}

// A loop's name is only taken as unique within its survey, so both names make the key. The
// defaulted comparison supplies the ordering that std::map needs.
struct LoopKey {
	std::string survey, loop;
	auto operator<=>(const LoopKey &) const = default;
};

// The loops' samples (kept ones), loops in the order they first appear.
std::vector<std::vector<const Sample *>> loopsOf(const std::vector<Sample> &samples)
{
	// The map only finds a loop's slot; the order comes from the vector. The keep flag is not
	// looked at here: formOccupations runs its time check over all the samples and skips the
	// unkept ones afterwards.
	std::map<LoopKey, std::size_t> index;
	std::vector<std::vector<const Sample *>> loops;
	for (const Sample &s : samples) {
		auto [at, added] = index.try_emplace(LoopKey{s.survey, s.loop}, loops.size());
		if (added)
			loops.emplace_back();
		loops[at->second].push_back(&s);
	}
	return loops;
}

// The group must not be empty, and its samples share survey, loop and station because
// formOccupations splits them that way; the meter is taken from the first sample. o.first points
// into the vector of samples, which must outlive the occupation and must not be resized meanwhile.
Occupation occupationOf(const std::vector<const Sample *> &group, const OccupationRules &rules)
{
	Occupation o;
	const Sample &first = *group.front();
	o.survey = first.survey;
	o.loop = first.loop;
	o.station = first.station;
	o.meter = first.meter;
	o.first = &first;
	o.samples = static_cast<int>(group.size());
	std::vector<double> values;
	for (const Sample *s : group)
		values.push_back(s->reading + s->tide +
		    (rules.pressure ? pressureCorrection(s->pressure, s->elevation) : 0));
	// Weighting needs a usable standard error from the whole group: one sample without it sends
	// them all to the plain mean below. An SD of 0 is accepted only when sampleSdAdd is above 0,
	// since the error would otherwise be 0 and the weight infinite. A NaN fails these comparisons
	// too.
	const bool weighted = std::all_of(group.begin(), group.end(), [&](const Sample *s) {
		return s->sd > 0 && s->duration > 0;
	}) || (rules.sampleSdAdd > 0 && std::all_of(group.begin(), group.end(),
	    [](const Sample *s) { return s->sd >= 0 && s->duration > 0; }));
	if (weighted) {
		double sumWeight = 0, sumValue = 0, sumTime = 0;
		for (std::size_t i = 0; i < group.size(); i++) {
			// An sd of 0.010 over 100 s gives 0.010 / 10 = 0.001 mGal; with sampleSdAdd at 0 the
			// weight is then 1000000.
			const double error = std::hypot(group[i]->sd / std::sqrt(group[i]->duration),
			    rules.sampleSdAdd);
			const double weight = 1 / (error * error);
			sumWeight += weight;
			sumValue += weight * values[i];
			// Relative to the first, so that the sum keeps its digits.
			sumTime += weight * (group[i]->utc - first.utc);
		}
		o.value = sumValue / sumWeight;
		o.utc = first.utc + sumTime / sumWeight;
		// Errors of 0.001 and 0.002 mGal weigh 1000000 and 250000, so the SD of the mean is sqrt(1
		// / 1250000), about 0.0009 mGal.
		o.sd = std::sqrt(1 / sumWeight);
		return o;
	}
	const double n = static_cast<double>(group.size());
	double sumValue = 0, sumTime = 0;
	for (std::size_t i = 0; i < group.size(); i++) {
		sumValue += values[i];
		sumTime += group[i]->utc - first.utc;
	}
	o.value = sumValue / n;
	o.utc = first.utc + sumTime / n;
	// One value has no spread and the formula below would give 0, hence the SD from the rules.
	if (group.size() == 1) {
		o.sd = rules.singleSampleSd;
	} else {
		double squares = 0;
		for (double v : values)
			squares += (v - o.value) * (v - o.value);
		// Divided by n, not n - 1: two values 0.004 mGal apart give 0.002.
		o.sd = std::sqrt(squares / n);
	}
	return o;
}

// The population SD of values, or single for one value.
double populationSd(const std::vector<double> &values, double single)
{
	// There must be at least one value. romanTies meets this because it creates a pair only when
	// it has a first dg to put in it.
	if (values.size() == 1)
		return single;
	const double mean = std::accumulate(values.begin(), values.end(), 0.0) /
	    static_cast<double>(values.size());
	double squares = 0;
	for (double v : values)
		squares += (v - mean) * (v - mean);
	return std::sqrt(squares / static_cast<double>(values.size()));
}

// The drift stays in dg; both times are kept so that adjustSurvey can model it. The SDs of the two
// ends combine in quadrature: 0.003 and 0.004 give 0.005. Messages about the tie point to the
// first sample of its later end.
void pushTie(std::vector<Tie> *ties, const Occupation &from, const Occupation &to)
{
	Tie t;
	t.survey = from.survey;
	t.loop = from.loop;
	t.from = from.station;
	t.to = to.station;
	t.meter = to.meter;
	t.tFrom = from.utc;
	t.tTo = to.utc;
	t.dg = to.value - from.value;
	t.sd = std::hypot(from.sd, to.sd);
	t.where = to.first;
	ties->push_back(std::move(t));
}

// The triplets of one loop's occupations, averaged per station pair.
void romanTies(const std::vector<const Occupation *> &loop, const TieRules &rules,
    std::vector<Tie> *ties)
{
	struct Pair {
		const Occupation *from, *to;  // the direction of the first triplet
		std::vector<double> dg, time;
	};
	std::vector<Pair> pairs;
	std::map<std::pair<std::string, std::string>, std::size_t> index;
	// Positions are pushed in loop order, so neighbours in a station's list are successive visits
	// with only other stations between them.
	std::map<std::string, std::vector<std::size_t>> byStation;
	for (std::size_t i = 0; i < loop.size(); i++)
		byStation[loop[i]->station].push_back(i);
	for (const auto &[station, visits] : byStation)
		for (std::size_t v = 0; v + 1 < visits.size(); v++) {
			const Occupation &o1 = *loop[visits[v]], &o2 = *loop[visits[v + 1]];
			const double gap = o2.utc - o1.utc;
			// A limit of 30 minutes rejects a gap above 1800 s, while exactly 1800 s passes. Only
			// the triplets of this one return are dropped.
			if (rules.maxGapMinutes > 0 && gap > rules.maxGapMinutes * 60)
				continue;
			// The occupations strictly between the two visits become the middles of triplets. Two
			// visits next to each other in the loop have none between them and yield nothing.
			for (std::size_t k = visits[v] + 1; k < visits[v + 1]; k++) {
				const Occupation &s = *loop[k];
				// The station's reading is taken to change linearly between its visits, which
				// takes out linear drift. With 10.000 at 0 s and 10.020 at 1200 s it is 10.010 at
				// 600 s, so a middle value of 12.000 gives dg 1.990. When both visits have the
				// same time, the first value is used and nothing is divided by 0.
				const double interpolated = gap > 0 ?
				    o1.value + (o2.value - o1.value) * (s.utc - o1.utc) / gap : o1.value;
				double dg = s.value - interpolated;  // o -> s
				// Sorting the two names gives the triplets A-B-A and B-A-B the same key, so both
				// add to one pair.
				auto key = std::minmax(o1.station, s.station);
				auto [at, added] = index.try_emplace(key, pairs.size());
				if (added)
					pairs.push_back(Pair{&o1, &s, {}, {}});
				Pair &pair = pairs[at->second];
				// The first triplet sets the pair's direction. If that was A to B, a B-A-B triplet
				// with dg -1.988 is stored as 1.988; without the change of sign the two would
				// cancel in the mean.
				if (pair.from->station != o1.station)
					dg = -dg;
				pair.dg.push_back(dg);
				pair.time.push_back(s.utc);
			}
		}
	for (const Pair &pair : pairs) {
		Tie t;
		t.survey = pair.from->survey;
		t.loop = pair.from->loop;
		t.from = pair.from->station;
		t.to = pair.to->station;
		t.meter = pair.to->meter;
		const double n = static_cast<double>(pair.dg.size());
		t.dg = std::accumulate(pair.dg.begin(), pair.dg.end(), 0.0) / n;
		// Both ends get the same time, the mean of the middle occupations, because the drift is
		// already out of dg.
		t.tFrom = t.tTo = std::accumulate(pair.time.begin(), pair.time.end(), 0.0) / n;
		t.sd = populationSd(pair.dg, rules.singleTripletSd);
		t.where = pair.to->first;
		ties->push_back(std::move(t));
	}
}

// Union-find over station indices.
int root(std::vector<int> &parent, int i)
{
	// A root is its own parent, which ends the walk. Each step also hooks the node to its
	// grandparent, so later searches over the same path are shorter.
	while (parent[i] != i)
		i = parent[i] = parent[parent[i]];
	return i;
}

} // namespace

// Positive when the air pressure is above normal. At height 0 the normal pressure is 1013.25 hPa,
// so 1003.25 hPa gives 0.0003 * -10 = -0.003 mGal, which occupationOf adds to the reading.
double pressureCorrection(double pressureHpa, double heightM)
{
	const double normal = seaLevelPressure *
	    std::pow(1 - lapseRate * heightM / seaLevelTemperature, pressureExponent);
	return pressureAdmittance * (pressureHpa - normal);
}

// Occupations are appended, and those formed before a failing sample stay in *occupations when
// this returns false.
bool formOccupations(const std::vector<Sample> &samples, const OccupationRules &rules,
    std::vector<Occupation> *occupations, std::string *message)
{
	for (const auto &loop : loopsOf(samples)) {
		// Equal times pass. Unkept samples are checked as well, so a bad time stops the run even
		// on a row that would be dropped.
		for (std::size_t i = 1; i < loop.size(); i++)
			if (loop[i]->utc < loop[i - 1]->utc) {
				*message = where(loop[i]) + ": utc: earlier than the sample before it (" +
				    where(loop[i - 1]) + ") in loop " + quoted(loop[i]->loop) +
				    ": the loop's times run backwards";
				return false;
			}
		std::vector<const Sample *> group;
		// Does nothing for an empty group, so a loop with no kept sample produces no occupation.
		auto close = [&] {
			if (!group.empty())
				occupations->push_back(occupationOf(group, rules));
			group.clear();
		};
		for (const Sample *s : loop) {
			// Skipped before the comparison with the group, so an unkept sample does not split the
			// occupation around it.
			if (!s->keep)
				continue;
			// A NaN let through here would turn the whole occupation's value into NaN.
			if (rules.pressure && std::isnan(s->pressure)) {
				*message = where(s) + ": pressure_hpa: no pressure for the correction";
				return false;
			}
			if (rules.pressure && std::isnan(s->elevation)) {
				*message = where(s) + ": elev_m: no height for the normal pressure";
				return false;
			}
			// Only the last kept sample is compared, so coming back to a station later in the loop
			// opens a new occupation. The roman method depends on such returns.
			if (!group.empty() && (group.back()->station != s->station ||
			    group.back()->occupation != s->occupation))
				close();
			group.push_back(s);
		}
		// The loop above closes a group only when the next one starts, so the last group has to be
		// closed here.
		close();
	}
	return true;
}

// The order of the occupations within a loop is taken as their time order. The ties point to
// samples and not to the occupations, so they stay valid after the occupations are gone.
std::vector<Tie> formTies(const std::vector<Occupation> &occupations, const TieRules &rules)
{
	std::vector<Tie> ties;
	std::map<LoopKey, std::vector<const Occupation *>> loops;
	// The map is sorted by name; this list keeps the loops in the order they first appear.
	std::vector<LoopKey> order;
	for (const Occupation &o : occupations) {
		LoopKey key{o.survey, o.loop};
		auto &loop = loops[key];
		if (loop.empty())
			order.push_back(key);
		loop.push_back(&o);
	}
	for (const LoopKey &key : order) {
		const auto &loop = loops[key];
		if (rules.method == DriftMethod::roman) {
			romanTies(loop, rules, &ties);
			continue;
		}
		// A loop of n occupations gives at most n - 1 ties, and a loop of one gives none.
		for (std::size_t i = 1; i < loop.size(); i++)
			// A station tied to itself fixes nothing but the drift.
			if (rules.method == DriftMethod::lsq || loop[i]->station != loop[i - 1]->station)
				pushTie(&ties, *loop[i - 1], *loop[i]);
	}
	// With sdFactor 2, sdAdd 0.001 and sdMin 0.005, an sd of 0.004 becomes 0.009, while 0.001
	// gives 0.003 and is raised to 0.005.
	for (Tie &t : ties)
		t.sdUsed = std::max(rules.sdMin, rules.sdFactor * t.sd + rules.sdAdd);
	return ties;
}

// Rows are appended as they pass, so the datums before a bad row stay in *datums when this returns
// false.
bool readDatums(const char *path, std::vector<Datum> *datums, std::string *message)
{
	CsvTable table;
	if (!readCsvTable(path, {"station", "g_mgal", "sd_mgal"}, &table, message))
		return false;
	for (const CsvRow &row : table.rows) {
		Datum d;
		d.file = path;
		d.line = row.line;
		d.station = table.field(row, "station");
		d.survey = table.field(row, "survey");
		// Both stay 0 when left blank, which makes the correction 0. A gradient of 3.086 and a
		// height of 25 lower g by 3.086 * 25 / 1000 = 0.07715 mGal.
		double gradient = 0, height = 0;
		struct Column {
			const char *name;
			double *value;
			bool required;
		} numbers[] = {{"g_mgal", &d.g, true}, {"sd_mgal", &d.sd, true},
		    {"gradient_ugal_per_cm", &gradient, false},
		    {"transfer_height_cm", &height, false}};
		for (const Column &c : numbers) {
			const std::string &text = table.field(row, c.name);
			if (!c.required && text.empty())
				continue;
			if (!wholeNumber(text, c.value)) {
				*message = table.at(row) + c.name + ": " + quoted(text) + " is not a number";
				return false;
			}
		}
		// Written as a negated comparison so that a NaN is refused along with 0 and negative
		// values.
		if (!(d.sd > 0)) {
			*message = table.at(row) + "sd_mgal: " + quoted(table.field(row, "sd_mgal")) +
			    " is not above 0";
			return false;
		}
		if (d.station.empty()) {
			*message = table.at(row) + "station: is empty";
			return false;
		}
		// microGal per cm times cm, to mGal.
		d.g -= gradient * height / 1000;
		datums->push_back(std::move(d));
	}
	return true;
}

// The checks on ties and datums come first, so the solver is given only a network whose parts are
// all held by a datum. Datum.survey is not looked at: the datums passed in must already be those
// meant for this survey. The ties in *result point to the samples, which must outlive it.
bool adjustSurvey(const std::string &survey, const std::vector<Occupation> &occupations,
    const std::vector<Datum> &datums, const AdjustRules &rules, SurveyResult *result,
    std::string *message)
{
	SurveyResult &r = *result;
	r = SurveyResult{};
	r.survey = survey;
	const std::string name = surveyName(survey);

	// The stations, in the order they are first occupied.
	std::map<std::string, int> stationIndex;
	std::vector<const Occupation *> firstOccupation;
	// A station's index in r.stations is also the column of its unknown in the equations, so the
	// two must stay in step.
	for (const Occupation &o : occupations)
		if (stationIndex.try_emplace(o.station, static_cast<int>(firstOccupation.size())).second) {
			firstOccupation.push_back(&o);
			r.stations.push_back(StationResult{o.station});
		}
	const int stationCount = static_cast<int>(r.stations.size());

	r.ties = formTies(occupations, rules.ties);
	// Each tie merges the sets of its two stations. Afterwards two stations have the same root
	// exactly when a chain of ties joins them.
	std::vector<int> parent(stationCount);
	std::iota(parent.begin(), parent.end(), 0);
	for (const Tie &t : r.ties) {
		if (!(t.sdUsed > 0)) {
			*message = where(t.where) + ": " + name + ": the tie " + quoted(t.from) +
			    " to " + quoted(t.to) + " has an SD of 0 (identical samples): "
			    "give --sd-min or --sd-add";
			return false;
		}
		const int from = stationIndex[t.from], to = stationIndex[t.to];
		// A tie from a station to itself, possible with lsq, counts once.
		r.stations[from].observations++;
		if (to != from)
			r.stations[to].observations++;
		parent[root(parent, from)] = root(parent, to);
	}
	// A survey of a single occupation has no ties and ends here.
	std::vector<std::string> untied;
	for (const StationResult &s : r.stations)
		if (s.observations == 0)
			untied.push_back(s.station);
	if (!untied.empty()) {
		*message = where(firstOccupation[stationIndex[untied[0]]]->first) + ": station: " +
		    name + ": no tie reaches " + stationList(untied);
		return false;
	}

	std::vector<const Datum *> used;
	for (const Datum &d : datums) {
		if (!stationIndex.contains(d.station)) {
			*message = printable(d.file) + ":" + std::to_string(d.line) + ": station: " +
			    quoted(d.station) + " is a datum that no tie of " + name + " reaches";
			return false;
		}
		used.push_back(&d);
	}
	if (used.empty()) {
		*message = name + ": no datum: give --datums=FILE or --base=STATION";
		return false;
	}
	// Ties give only differences of gravity, so each connected part needs at least one datum to
	// set its level.
	std::vector<bool> reached(stationCount, false);
	for (const Datum *d : used)
		reached[root(parent, stationIndex[d->station])] = true;
	std::vector<std::string> adrift;
	for (int i = 0; i < stationCount; i++)
		if (!reached[root(parent, i)])
			adrift.push_back(r.stations[i].station);
	if (!adrift.empty()) {
		*message = name + ": no datum reaches the part of the network with " +
		    stationList(adrift);
		return false;
	}

	// The unknowns: the stations, then each loop's drift polynomial, then
	// each meter's calibration.
	ObservationEquations equations;
	int unknowns = stationCount;
	// Columns are handed out in blocks. With 3 stations, 2 loops and degree 2 the drift blocks
	// start at 3 and 5, and the first meter gets 7. unknownName must grow by one with each column,
	// since a singular column is reported by its index.
	std::map<std::string, int> driftIndex;
	std::map<std::string, double> loopStart;
	std::vector<std::string> unknownName(stationCount);
	for (int i = 0; i < stationCount; i++)
		unknownName[i] = "station " + quoted(r.stations[i].station);
	const bool lsq = rules.ties.method == DriftMethod::lsq;
	if (lsq)
		for (const Occupation &o : occupations)
			if (driftIndex.try_emplace(o.loop, unknowns).second) {
				loopStart[o.loop] = o.utc;
				// Starts at 1 because a constant term would cancel between the two ends of a tie.
				for (int k = 1; k <= rules.ties.degree; k++) {
					unknownName.push_back("the drift of loop " + quoted(o.loop));
					unknowns++;
				}
			}
	std::map<std::string, int> meterIndex;
	if (rules.calibration)
		for (const Tie &t : r.ties)
			if (meterIndex.try_emplace(t.meter, unknowns).second) {
				unknownName.push_back("the calibration of meter " + quoted(t.meter));
				unknowns++;
			}
	equations.unknowns = unknowns;
	std::vector<DesignTerm> terms;
	for (const Tie &t : r.ties) {
		terms.clear();
		terms.push_back({stationIndex[t.from], -1});
		terms.push_back({stationIndex[t.to], 1});
		if (lsq) {
			const double start = loopStart[t.loop];
			// The drift polynomials take days.
			const double from = (t.tFrom - start) / secondsPerDay,
			    to = (t.tTo - start) / secondsPerDay;
			// For ends at 0.25 and 0.5 day and degree 2, the coefficients are 0.25 and 0.25 -
			// 0.0625 = 0.1875.
			for (int k = 1; k <= rules.ties.degree; k++)
				terms.push_back({driftIndex[t.loop] + k - 1, std::pow(to, k) - std::pow(from, k)});
		}
		// c dg = g2 - g1 + drift, with c = 1 + delta.
		if (rules.calibration)
			terms.push_back({meterIndex[t.meter], -t.dg});
		addObservation(&equations, terms, t.dg, t.sdUsed);
	}
	// The datums follow all the ties; the residuals are read back below by that order.
	for (const Datum *d : used) {
		const DesignTerm datum[] = {{stationIndex[d->station], 1}};
		addObservation(&equations, datum, d->g, d->sd);
	}

	std::vector<int> singular;
	switch (adjust(equations, rules.alpha, &r.adjustment, &singular)) {
	case AdjustmentOutcome::solved:
		break;
	case AdjustmentOutcome::noObservations:
		*message = name + ": no ties";
		return false;
	case AdjustmentOutcome::singular: {
		std::vector<std::string> names;
		for (int j : singular)
			names.push_back(unknownName[j]);
		std::string list;
		for (std::size_t i = 0; i < names.size() && i < 8; i++)
			list += (i ? ", " : "") + names[i];
		if (names.size() > 8)
			list += " and " + std::to_string(names.size() - 8) + " more";
		*message = name + ": the ties do not fix " + list +
		    " (a singular system)";
		return false;
	}
	}
	const Adjustment &a = r.adjustment;
	r.unknowns = unknowns;
	for (int i = 0; i < stationCount; i++) {
		r.stations[i].g = a.x[i];
		r.stations[i].sd = a.xSd[i];
	}
	const std::size_t tieCount = r.ties.size();
	for (std::size_t i = 0; i < tieCount; i++) {
		r.tieAdjusted.push_back(a.adjustedValue[i]);
		r.tieResidual.push_back(a.residual[i]);
		r.tieRedundancy.push_back(a.redundancy[i]);
		r.tieStandardized.push_back(a.standardized[i]);
		r.tieFlagged.push_back(a.flagged[i]);
	}
	// Datum k is observation tieCount + k. A later datum on the same station replaces the residual
	// of an earlier one.
	for (std::size_t k = 0; k < used.size(); k++)
		r.stations[stationIndex[used[k]->station]].datumResidual = a.residual[tieCount + k];
	// driftIndex is sorted by name; sorting by first column puts the loops back in the order of
	// their first occupation.
	std::vector<std::pair<int, std::string>> loops;
	for (const auto &[loop, first] : driftIndex)
		loops.emplace_back(first, loop);
	std::sort(loops.begin(), loops.end());
	for (const auto &[first, loop] : loops)
		for (int k = 1; k <= rules.ties.degree; k++)
			r.drift.push_back({loop, k, a.x[first + k - 1], a.xSd[first + k - 1]});
	std::vector<std::pair<int, std::string>> meters;
	for (const auto &[meter, index] : meterIndex)
		meters.emplace_back(index, meter);
	std::sort(meters.begin(), meters.end());
	// The unknown is the departure from 1, so the factor is 1 plus it and the SD carries over
	// unchanged.
	for (const auto &[index, meter] : meters)
		r.calibration.push_back({meter, 1 + a.x[index], a.xSd[index]});
	return true;
}

// The first spelling seen stands for its folded name, and later ones are compared with it. Exact
// repeats pass. Only the letters A to Z are folded.
bool checkStationNames(const std::vector<Sample> &samples, std::string *message)
{
	std::map<std::string, const Sample *> seen;  // by the name folded
	for (const Sample &s : samples) {
		std::string folded(trimmedField(s.station));
		for (char &c : folded)
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c - 'A' + 'a');
		auto [at, added] = seen.try_emplace(folded, &s);
		if (added || at->second->station == s.station)
			continue;
		// "A1" and "A1 " differ by blanks; for "A1" and "a1 " the trimmed names still differ, so
		// the message says case.
		const bool blanks = trimmedField(s.station) == trimmedField(at->second->station);
		*message = where(&s) + ": station: " + quoted(s.station) + " differs from " +
		    quoted(at->second->station) + " (" + where(at->second) + ") only by " +
		    (blanks ? "blanks around it" : "case");
		return false;
	}
	return true;
}

// The names must match exactly, case and blanks included.
bool stationOccupied(const std::vector<Occupation> &occupations, const std::string &station)
{
	return std::any_of(occupations.begin(), occupations.end(),
	    [&](const Occupation &o) { return o.station == station; });
}

// A datum without a survey is satisfied by any one survey that occupies its station; one that
// names a survey needs that survey.
bool checkDatumsReached(const std::vector<Datum> &datums,
    const std::map<std::string, std::vector<Occupation>> &surveys, std::string *message)
{
	for (const Datum &d : datums) {
		bool reached = false;
		for (const auto &[survey, occupations] : surveys)
			if ((d.survey.empty() || d.survey == survey) &&
			    stationOccupied(occupations, d.station))
				reached = true;
		if (!reached) {
			*message = printable(d.file) + ":" + std::to_string(d.line) + ": station: " +
			    quoted(d.station) + " is a datum that no tie reaches" +
			    (d.survey.empty() ? std::string() : " in survey " + quoted(d.survey));
			return false;
		}
	}
	return true;
}
