// Occupations, ties and the adjustment of a survey, from first
// principles: a synthetic survey whose stations' gravity, meter drift
// and calibration are chosen here, read back by every drift method to
// 1e-6 mGal where the method is exact for the drift (none without drift,
// roman for a linear drift, lsq of degree k for a polynomial of degree
// k), with and without a calibration factor, on one datum and on
// several.
#include "gravadjust/network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr double hour = 3600;
constexpr double day = 86400;

const std::map<std::string, double> trueGravity = {
	{"A", 979800.000}, {"B", 979812.345}, {"C", 979796.790},
	{"D", 979807.777}, {"E", 979800.500},
};

struct Meter {
	double linear = 0, quadratic = 0;  // drift, mGal per day and per day^2
	double calibration = 1;            // the factor that takes readings to gravity
};

// One sample per occupation, a visit every 40 minutes from 08:00 on the
// loop's day.  reading + tide = (g + drift) / calibration + 500; the tide
// is a made-up wave that the reading carries away again.
std::vector<Sample> surveyOf(const Meter &meter)
{
	const std::vector<std::vector<const char *>> loops = {
		{"A", "B", "C", "A", "B", "C", "A", "D", "A", "B", "A"},
		{"A", "D", "E", "D", "A", "E", "A", "C", "A", "E", "D", "A"},
	};
	std::vector<Sample> samples;
	for (std::size_t l = 0; l < loops.size(); l++) {
		const double start = 1781510400 + l * day + 8 * hour;  // 2026-06-15T08:00Z
		for (std::size_t k = 0; k < loops[l].size(); k++) {
			Sample s;
			s.survey = "synthetic";
			s.file = "synthetic.csv";
			s.line = static_cast<long>(samples.size()) + 2;
			s.loop = "L" + std::to_string(l + 1);
			s.meter = "M1";
			s.station = loops[l][k];
			s.utc = start + static_cast<double>(k) * 40 * 60;
			const double t = (s.utc - start) / day;
			const double drift = meter.linear * t + meter.quadratic * t * t;
			s.tide = 0.1 * std::sin(static_cast<double>(k));
			s.reading = (trueGravity.at(s.station) + drift) / meter.calibration + 500 - s.tide;
			samples.push_back(s);
		}
	}
	return samples;
}

Datum datumOf(const std::string &station, double sd = 0.001)
{
	Datum d;
	d.station = station;
	d.g = trueGravity.at(station);
	d.sd = sd;
	d.file = "datums.csv";
	d.line = 2;
	return d;
}

// A sample of survey "S" at t seconds, read from r.csv at line.
Sample sampleOf(const char *loop, const char *station, double t, double reading, long line)
{
	Sample s;
	s.survey = "S";
	s.loop = loop;
	s.station = station;
	s.utc = t;
	s.reading = reading;
	s.file = "r.csv";
	s.line = line;
	return s;
}

bool adjustSamples(const std::vector<Sample> &samples, const std::vector<Datum> &datums,
    const AdjustRules &rules, SurveyResult *result, std::string *message)
{
	std::vector<Occupation> occupations;
	if (!formOccupations(samples, OccupationRules{}, &occupations, message))
		return false;
	return adjustSurvey("synthetic", occupations, datums, rules, result, message);
}

TEST(Network, SyntheticSurveyReadBackByEveryMethod)
{
	struct Case {
		const char *name;
		DriftMethod method;
		int degree;
		Meter meter;
		bool calibration;
		std::vector<const char *> datums;
	};
	const Case cases[] = {
		{"none, no drift", DriftMethod::none, 1, {}, false, {"A"}},
		{"none, no drift, two datums", DriftMethod::none, 1, {}, false, {"A", "E"}},
		{"none, calibration", DriftMethod::none, 1, {0, 0, 1.0007}, true, {"A", "E"}},
		{"roman, linear drift", DriftMethod::roman, 1, {0.08, 0, 1}, false, {"A"}},
		{"roman, linear drift, three datums", DriftMethod::roman, 1, {-0.05, 0, 1}, false,
		    {"A", "C", "E"}},
		{"lsq 1, linear drift", DriftMethod::lsq, 1, {0.08, 0, 1}, false, {"A"}},
		{"lsq 1, calibration", DriftMethod::lsq, 1, {0.08, 0, 0.9994}, true, {"A", "B"}},
		{"lsq 2, quadratic drift", DriftMethod::lsq, 2, {0.08, -0.3, 1}, false, {"A"}},
		{"lsq 2, calibration, datums", DriftMethod::lsq, 2, {0.03, 0.2, 1.0003}, true,
		    {"A", "B", "E"}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		AdjustRules rules;
		rules.ties.method = c.method;
		rules.ties.degree = c.degree;
		rules.calibration = c.calibration;
		// Noise-free triplets agree exactly: their SD would be 0.
		rules.ties.sdMin = 0.001;
		std::vector<Datum> datums;
		for (const char *station : c.datums)
			datums.push_back(datumOf(station));
		SurveyResult result;
		std::string message;
		ASSERT_TRUE(adjustSamples(surveyOf(c.meter), datums, rules, &result, &message))
		    << message;
		ASSERT_EQ(result.stations.size(), trueGravity.size());
		for (const StationResult &s : result.stations)
			EXPECT_NEAR(s.g, trueGravity.at(s.station), 1e-6) << s.station;
		if (c.method == DriftMethod::lsq) {
			ASSERT_EQ(result.drift.size(), 2u * c.degree);
			for (const SurveyResult::Drift &d : result.drift)
				EXPECT_NEAR(d.coefficient, d.degree == 1 ? c.meter.linear : c.meter.quadratic,
				    1e-6) << d.loop << " degree " << d.degree;
		}
		if (c.calibration) {
			ASSERT_EQ(result.calibration.size(), 1u);
			EXPECT_NEAR(result.calibration[0].factor, c.meter.calibration, 1e-8);
		}
		for (double v : result.tieResidual)
			EXPECT_NEAR(v, 0, 1e-6);
	}
}

TEST(Network, DriftLeftOutShowsInTheStatistics)
{
	// A drift of 0.8 mGal a day, ignored: the residuals take it, and with
	// occupations of 3 microGal a priori the global test rejects the
	// network; lsq takes it out.
	AdjustRules rules;
	SurveyResult result;
	std::string message;
	ASSERT_TRUE(adjustSamples(surveyOf({0.8, 0, 1}), {datumOf("A")}, rules, &result,
	    &message)) << message;
	EXPECT_GT(result.adjustment.sd0, 1);
	EXPECT_FALSE(result.adjustment.accepted);
	rules.ties.method = DriftMethod::lsq;
	ASSERT_TRUE(adjustSamples(surveyOf({0.8, 0, 1}), {datumOf("A")}, rules, &result,
	    &message)) << message;
	EXPECT_TRUE(result.adjustment.accepted);
}

TEST(Network, PlantedBlunderFlaggedByTau)
{
	std::vector<Sample> samples = surveyOf({});
	// Small noise everywhere (a fixed pattern), then one reading 0.05 off.
	for (std::size_t i = 0; i < samples.size(); i++)
		samples[i].reading += 0.002 * std::sin(7.3 * static_cast<double>(i));
	// The last reading of the second loop, so that one tie (D -> A) takes it.
	samples.back().reading += 0.05;
	AdjustRules rules;
	SurveyResult result;
	std::string message;
	ASSERT_TRUE(adjustSamples(samples, {datumOf("A")}, rules, &result, &message)) << message;
	int flagged = 0;
	for (std::size_t i = 0; i < result.ties.size(); i++)
		if (result.tieFlagged[i]) {
			flagged++;
			EXPECT_TRUE(i + 1 == result.ties.size())
			    << result.ties[i].from << " " << result.ties[i].to;
		}
	EXPECT_GE(flagged, 1);

	// And nothing in the clean survey.
	samples = surveyOf({});
	for (std::size_t i = 0; i < samples.size(); i++)
		samples[i].reading += 0.002 * std::sin(7.3 * static_cast<double>(i));
	ASSERT_TRUE(adjustSamples(samples, {datumOf("A")}, rules, &result, &message)) << message;
	for (std::size_t i = 0; i < result.ties.size(); i++)
		EXPECT_FALSE(result.tieFlagged[i]) << i;
}

TEST(Network, OccupationMeans)
{
	auto sample = [](const char *station, double t, double reading, double sd, double dur) {
		Sample s = sampleOf("L", station, t, reading, 0);
		s.sd = sd;
		s.duration = dur;
		return s;
	};
	// Standard errors 0.001 and 0.002: weights 1e6 and 2.5e5.
	const std::vector<Sample> weighted = {sample("A", 0, 10, 0.01, 100),
	    sample("A", 60, 11, 0.02, 100), sample("B", 120, 5, NAN, NAN),
	    sample("C", 180, 1, NAN, NAN), sample("C", 240, 2, NAN, NAN),
	    sample("C", 300, 3, NAN, NAN)};
	std::vector<Occupation> occupations;
	std::string message;
	ASSERT_TRUE(formOccupations(weighted, OccupationRules{}, &occupations, &message));
	ASSERT_EQ(occupations.size(), 3u);
	EXPECT_NEAR(occupations[0].value, 10.2, 1e-12);
	EXPECT_NEAR(occupations[0].utc, 12, 1e-9);
	EXPECT_NEAR(occupations[0].sd, std::sqrt(1 / 1.25e6), 1e-15);
	EXPECT_DOUBLE_EQ(occupations[1].sd, 0.003);
	EXPECT_NEAR(occupations[2].value, 2, 1e-12);
	EXPECT_NEAR(occupations[2].utc, 240, 1e-9);
	EXPECT_NEAR(occupations[2].sd, std::sqrt(2.0 / 3), 1e-12);

	// The constant in quadrature: 0.001 and 0.002 with 0.002 added.
	occupations.clear();
	OccupationRules rules;
	rules.sampleSdAdd = 0.002;
	ASSERT_TRUE(formOccupations(weighted, rules, &occupations, &message));
	const double w1 = 1 / (1e-6 + 4e-6), w2 = 1 / (4e-6 + 4e-6);
	EXPECT_NEAR(occupations[0].sd, std::sqrt(1 / (w1 + w2)), 1e-15);
	EXPECT_NEAR(occupations[0].value, (10 * w1 + 11 * w2) / (w1 + w2), 1e-12);

	// A sample not kept is left out; an occupation label splits a run.
	std::vector<Sample> labelled = weighted;
	labelled[1].keep = false;
	labelled[5].occupation = "2";
	occupations.clear();
	ASSERT_TRUE(formOccupations(labelled, OccupationRules{}, &occupations, &message));
	ASSERT_EQ(occupations.size(), 4u);
	EXPECT_DOUBLE_EQ(occupations[0].value, 10);
	EXPECT_EQ(occupations[3].samples, 1);
}

TEST(Network, TieSdRules)
{
	std::vector<Occupation> occupations(2);
	occupations[0].station = "A";
	occupations[0].sd = 0.003;
	occupations[1].station = "B";
	occupations[1].sd = 0.004;
	struct Case {
		double factor, add, minimum, expected;
	};
	for (const Case &c : {Case{1, 0, 0, 0.005}, Case{2, 0.001, 0, 0.011},
	    Case{1, 0, 0.02, 0.02}, Case{0.5, 0.01, 0.002, 0.0125}}) {
		TieRules rules;
		rules.sdFactor = c.factor;
		rules.sdAdd = c.add;
		rules.sdMin = c.minimum;
		std::vector<Tie> ties = formTies(occupations, rules);
		ASSERT_EQ(ties.size(), 1u);
		EXPECT_NEAR(ties[0].sd, 0.005, 1e-15);
		EXPECT_NEAR(ties[0].sdUsed, c.expected, 1e-15);
	}
}

TEST(Network, RomanTripletsAveragedInOneDirection)
{
	// A B A B: B bracketed by the two A's (A -> B), the second A by the
	// two B's (B -> A, turned round).  Linear drift 1 mGal per hour.
	std::vector<Occupation> occupations;
	const char *stations[] = {"A", "B", "A", "B"};
	const double g[] = {0, 5, 0, 5};
	for (int k = 0; k < 4; k++) {
		Occupation o;
		o.loop = "L";
		o.station = stations[k];
		o.utc = k * hour;
		o.value = g[k] + k;
		o.sd = 0.001;
		occupations.push_back(o);
	}
	occupations[3].value += 0.004;  // the second triplet 0.004 off
	TieRules rules;
	rules.method = DriftMethod::roman;
	std::vector<Tie> ties = formTies(occupations, rules);
	ASSERT_EQ(ties.size(), 1u);
	EXPECT_EQ(ties[0].from, "A");
	EXPECT_EQ(ties[0].to, "B");
	// Triplets 5 and 5.002 (A interpolated between B's: B -> A is -5.002).
	EXPECT_NEAR(ties[0].dg, 5.001, 1e-12);
	EXPECT_NEAR(ties[0].sd, 0.001, 1e-12);
	// A gap limit below the hour between bracketing occupations leaves none.
	rules.maxGapMinutes = 100;
	EXPECT_TRUE(formTies(occupations, rules).empty());
}

TEST(Network, RefusalsNameTheStations)
{
	struct Case {
		const char *name;
		std::vector<Sample> samples;
		std::vector<Datum> datums;
		DriftMethod method;
		int degree;
		const char *expected;  // within the message
	};
	auto sample = [](const char *loop, const char *station, double t, double reading) {
		return sampleOf(loop, station, t, reading, static_cast<long>(t / 60) + 2);
	};
	Datum a;
	a.station = "A";
	a.sd = 0.001;
	a.file = "datums.csv";
	a.line = 2;
	Datum z = a;
	z.station = "Z";
	z.line = 3;
	const std::vector<Sample> twoParts = {sample("1", "A", 0, 1), sample("1", "B", 60, 2),
	    sample("2", "C", 3600, 3), sample("2", "D", 3660, 4), sample("3", "E", 7200, 5)};
	const Case cases[] = {
		{"a station with no tie", twoParts, {a}, DriftMethod::none, 1,
		    "r.csv:122: station: survey \"S\": no tie reaches \"E\""},
		{"a part no datum reaches", {twoParts.begin(), twoParts.begin() + 4}, {a},
		    DriftMethod::none, 1, "survey \"S\": no datum reaches the part of the network "
		    "with \"C\", \"D\""},
		{"a datum no tie reaches", {twoParts.begin(), twoParts.begin() + 2}, {a, z},
		    DriftMethod::none, 1,
		    "datums.csv:3: station: \"Z\" is a datum that no tie of survey \"S\" reaches"},
		{"no datum", {twoParts.begin(), twoParts.begin() + 2}, {}, DriftMethod::none, 1,
		    "survey \"S\": no datum"},
		{"a tie of SD 0", {sample("1", "A", 0, 1), sample("1", "A", 60, 1),
		    sample("1", "B", 120, 2), sample("1", "B", 180, 2)}, {a}, DriftMethod::none, 1,
		    "the tie \"A\" to \"B\" has an SD of 0"},
		{"a drift the ties do not fix", {sample("1", "A", 0, 1), sample("1", "B", 60, 2)},
		    {a}, DriftMethod::lsq, 1, "the ties do not fix"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<Occupation> occupations;
		std::string message;
		ASSERT_TRUE(formOccupations(c.samples, OccupationRules{}, &occupations, &message));
		AdjustRules rules;
		rules.ties.method = c.method;
		rules.ties.degree = c.degree;
		SurveyResult result;
		EXPECT_FALSE(adjustSurvey("S", occupations, c.datums, rules, &result, &message));
		EXPECT_NE(message.find(c.expected), std::string::npos) << message;
	}
}

TEST(Network, LoopRunningBackwardsAndNamesByCase)
{
	auto sample = [](const char *station, double t, long line) {
		return sampleOf("1", station, t, 1, line);
	};
	std::vector<Occupation> occupations;
	std::string message;
	EXPECT_FALSE(formOccupations({sample("A", 100, 2), sample("B", 50, 3)}, OccupationRules{},
	    &occupations, &message));
	EXPECT_EQ(message.rfind("r.csv:3: utc: earlier than the sample before it (r.csv:2)", 0), 0u)
	    << message;

	struct Case {
		const char *first, *second, *expected;
	};
	for (const Case &c : {Case{"A1", "a1", "only by case"}, Case{"A1", "A1 ", "only by blanks"},
	    Case{"Base", " base", "only by case"}}) {
		EXPECT_FALSE(checkStationNames({sample(c.first, 0, 2), sample(c.second, 60, 3)},
		    &message));
		EXPECT_EQ(message.rfind("r.csv:3: station: \"" + std::string(c.second) +
		    "\" differs from \"" + c.first + "\" (r.csv:2) " + c.expected, 0), 0u) << message;
	}
	EXPECT_TRUE(checkStationNames({sample("A1", 0, 2), sample("A2", 60, 3),
	    sample("A1", 120, 4)}, &message));
}

} // namespace
