/*
 * Writes the results of adjusted gravity surveys: a folder of CSV tables, a one-line text summary
 * per survey and a drift plot per loop. The CSV writers share two helpers, one turning a number
 * into a field and one reporting whether the text was written, and each returns that verdict to
 * its caller. The folder writer runs them one after another into temporary files and renames these
 * only when the whole set has been written and closed. The plotting code pipes a script to a
 * gnuplot process instead and needs the target folder to exist already, since it does not create
 * it.
 */
#include "gravadjust/survey_output.h"

#include "text/printable_text.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


// "%.6f", empty for NaN.
std::string fixed(double value, int decimals = 6)
{
	// Infinities give an empty field too, so a column holds either a plain decimal or nothing.
	if (!std::isfinite(value))
		return {};
	// A value that rounds to zero is written 0, never -0.
	if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
		value = 0;
	char text[64];
	std::snprintf(text, sizeof text, "%.*f", decimals, value);
	return text;
}

// True means that stdio took all the bytes, which may still sit in its buffer. A full disk can
// therefore show up only when the stream is closed, so callers must check that result as well.
// Empty text counts as written.
bool put(std::FILE *to, const std::string &text)
{
	return std::fwrite(text.data(), 1, text.size(), to) == text.size();
}

// Row i joins ties[i] with entry i of the tieAdjusted, tieResidual, tieRedundancy, tieStandardized
// and tieFlagged arrays, so all of them must run parallel to ties. After a failed write the inner
// loop's condition stops further rows.
bool writeTies(std::FILE *to, const std::vector<SurveyResult> &results)
{
	bool good = put(to, "survey,loop,from,to,t_from,t_to,dg_mgal,sd_mgal,adjusted_dg_mgal,"
	    "residual_mgal,redundancy,standardized,tau_flag\n");
	for (const SurveyResult &r : results)
		for (std::size_t i = 0; i < r.ties.size() && good; i++) {
			const Tie &t = r.ties[i];
			// Without a finite standardized residual the tau_flag field stays empty, which keeps
			// an untested tie apart from one that was tested and not flagged (0).
			const bool tested = std::isfinite(r.tieStandardized[i]);
			good = put(to, t.survey + "," + t.loop + "," + t.from + "," + t.to + "," +
			    utcText(t.tFrom) + "," + utcText(t.tTo) + "," + fixed(t.dg) + "," +
			    fixed(t.sdUsed) + "," + fixed(r.tieAdjusted[i]) + "," +
			    fixed(r.tieResidual[i]) + "," + fixed(r.tieRedundancy[i], 4) + "," +
			    fixed(r.tieStandardized[i], 3) + "," +
			    (tested ? (r.tieFlagged[i] ? "1" : "0") : "") + "\n");
		}
	return good;
}

bool writeDrift(std::FILE *to, const std::vector<SurveyResult> &results)
{
	bool good = put(to, "survey,loop,degree,coefficient_mgal_per_day,sd\n");
	for (const SurveyResult &r : results)
		for (const SurveyResult::Drift &d : r.drift)
			good = good && put(to, r.survey + "," + d.loop + "," + std::to_string(d.degree) +
			    "," + fixed(d.coefficient) + "," + fixed(d.sd) + "\n");
	return good;
}

bool writeCalibration(std::FILE *to, const std::vector<SurveyResult> &results)
{
	bool good = put(to, "survey,meter,factor,sd\n");
	for (const SurveyResult &r : results)
		for (const SurveyResult::Calibration &c : r.calibration)
			good = good && put(to, r.survey + "," + c.meter + "," + fixed(c.factor, 8) +
			    "," + fixed(c.sd, 8) + "\n");
	return good;
}

bool writeSummaryCsv(std::FILE *to, const std::vector<SurveyResult> &results)
{
	bool good = put(to, "survey,observations,unknowns,dof,sd0,chi2,chi2_critical,alpha,accepted\n");
	for (const SurveyResult &r : results) {
		const Adjustment &a = r.adjustment;
		// The accepted field is empty unless dof is positive, as there is then no redundancy to
		// test.
		good = good && put(to, r.survey + "," + std::to_string(a.observations) + "," +
		    std::to_string(r.unknowns) + "," + std::to_string(a.dof) + "," +
		    fixed(a.sd0, 4) + "," + fixed(a.vtpv, 4) + "," + fixed(a.chi2Critical, 4) + "," +
		    fixed(a.alpha, 4) + "," + (a.dof > 0 ? (a.accepted ? "1" : "0") : "") + "\n");
	}
	return good;
}

} // namespace

// anomalies.positions decides both the header and the row layout, so the two tests must stay in
// step. The first failed write ends the table.
bool writeAdjusted(std::FILE *to, const std::vector<SurveyResult> &results,
    const std::map<std::string, StationPlace> &places, const AnomalyRules &anomalies)
{
	bool good = put(to, std::string("survey,station,g_mgal,sd_mgal,observations,datum_residual_mgal") +
	    (anomalies.positions ? ",normal_mgal,free_air_mgal,bouguer_mgal\n" : "\n"));
	for (const SurveyResult &r : results)
		for (const StationResult &s : r.stations) {
			std::string row = r.survey + "," + s.station + "," + fixed(s.g) + "," +
			    fixed(s.sd) + "," + std::to_string(s.observations) + "," +
			    fixed(s.datumResidual);
			if (anomalies.positions) {
				auto place = places.find(s.station);
				if (place == places.end()) {
					// Three commas add three empty fields, keeping a station without a known place
					// as wide as the header.
					row += ",,,";
				} else {
					const StationPlace &p = place->second;
					row += "," + fixed(normalGravity(p.latitude)) + "," +
					    fixed(freeAirAnomaly(s.g, p.latitude, p.elevation)) + "," +
					    fixed(bouguerAnomaly(s.g, p.latitude, p.elevation, anomalies.density));
				}
			}
			if (!(good = put(to, row + "\n")))
				return false;
		}
	return good;
}

bool writeSurveyFolder(const char *dir, const std::vector<SurveyResult> &results,
    const std::map<std::string, StationPlace> &places, const AnomalyRules &anomalies,
    const AdjustRules &rules, std::string *message)
{
	// A folder that exists is reused. EEXIST is also what a plain file of that name gives; opening
	// the first output below it then fails and reports the error. Missing parent folders are not
	// created.
	if (mkdir(dir, 0777) != 0 && errno != EEXIST) {
		*message = printable(dir) + ": " + std::strerror(errno);
		return false;
	}
	// The tables whose writers need nothing but the results; adjusted.csv is written apart because
	// it also takes the places and anomaly rules.
	struct Output {
		const char *name;
		bool (*write)(std::FILE *, const std::vector<SurveyResult> &);
	};
	std::vector<Output> outputs = {{"ties.csv", writeTies}, {"drift.csv", writeDrift},
	    {"summary.csv", writeSummaryCsv}};
	if (rules.calibration)
		outputs.push_back({"calibration.csv", writeCalibration});
	std::vector<std::pair<std::string, std::string>> written;  // temporary, final
	// Removes the temporaries recorded so far. Callers set the message first, since remove may
	// change errno. Once some files have been renamed, their temporary names no longer exist and
	// removing them does nothing.
	auto discard = [&] {
		for (const auto &[temporary, final] : written)
			std::remove(temporary.c_str());
	};
	auto open = [&](const char *name, std::FILE **file) {
		const std::string final = std::string(dir) + "/" + name;
		const std::string temporary = std::string(dir) + "/." + name + ".partial";
		*file = std::fopen(temporary.c_str(), "w");
		if (*file == nullptr) {
			*message = printable(final) + ": " + std::strerror(errno);
			return false;
		}
		// Recorded only after the open succeeded, so discard touches just the files created here,
		// and close can take the last entry as the file it is closing.
		written.emplace_back(temporary, final);
		return true;
	};
	// The writer runs as this call's argument, hence before the file is closed. Its errno is saved
	// because fclose may overwrite it: a failed write reports the saved value, a failed close the
	// new one. The file is closed in either case.
	auto close = [&](std::FILE *file, bool good) {
		const int error = errno;
		if (std::fclose(file) != 0 || !good) {
			*message = printable(written.back().second) + ": " +
			    std::strerror(good ? errno : error);
			return false;
		}
		return true;
	};
	std::FILE *file;
	if (!open("adjusted.csv", &file) ||
	    !close(file, writeAdjusted(file, results, places, anomalies))) {
		discard();
		return false;
	}
	for (const Output &o : outputs)
		if (!open(o.name, &file) || !close(file, o.write(file, results))) {
			discard();
			return false;
		}
	// Renaming starts only after every table is complete, so a failed write leaves the earlier
	// tables of the folder as they were. rename replaces an existing file of the final name.
	for (const auto &[temporary, final] : written)
		if (std::rename(temporary.c_str(), final.c_str()) != 0) {
			*message = printable(final) + ": " + std::strerror(errno);
			discard();
			return false;
		}
	return true;
}

void writeSummary(std::FILE *to, const std::vector<SurveyResult> &results)
{
	for (const SurveyResult &r : results) {
		const Adjustment &a = r.adjustment;
		int flagged = 0;
		for (bool f : r.tieFlagged)
			flagged += f;
		// The strings made by fixed and printable live until the end of this full expression, so
		// their c_str pointers hold for the whole call.
		std::fprintf(to, "%s: %zu stations, %zu ties, dof %d, SD0 %s, chi2 %s %s %s: %s; "
		    "%d ties flagged by the tau test\n",
		    r.survey.empty() ? "survey" : printable(r.survey).c_str(), r.stations.size(),
		    r.ties.size(), a.dof, fixed(a.sd0, 3).c_str(), fixed(a.vtpv, 3).c_str(),
		    a.accepted ? "<=" : ">", fixed(a.chi2Critical, 3).c_str(),
		    a.dof == 0 ? "not tested" : a.accepted ? "accepted" : "rejected", flagged);
	}
}

bool plotDrift(const char *dir, const std::vector<SurveyResult> &results,
    const std::vector<Occupation> &occupations, std::string *message)
{
	for (const SurveyResult &r : results) {
		std::map<std::string, double> g;
		for (const StationResult &s : r.stations)
			g[s.station] = s.g;
		// Holds pointers into the caller's vector. A loop enters the map only with its first
		// visit, so no list is empty, which front() and the division for the mean rely on.
		std::map<std::string, std::vector<const Occupation *>> loops;
		for (const Occupation &o : occupations)
			if (o.survey == r.survey)
				loops[o.loop].push_back(&o);
		for (const auto &[loop, visits] : loops) {
			std::string name = "drift-" + (r.survey.empty() ? std::string() : r.survey + "-") +
			    loop + ".png";
			for (char &c : name)
				if (c == '/' || c == ' ')
					c = '_';
			const std::string path = std::string(dir) + "/" + name;
			std::FILE *gnuplot = popen("gnuplot", "w");
			if (gnuplot == nullptr) {
				*message = std::string("gnuplot: ") + std::strerror(errno);
				return false;
			}
			// In gnuplot's single quotes a quote is written twice.
			auto quotedForGnuplot = [](std::string text) {
				// Stepping by two passes the inserted quote and the original one; a step of one
				// would find the original again and never end. For example, it's becomes 'it''s'.
				for (std::size_t at = text.find('\''); at != std::string::npos;
				    at = text.find('\'', at + 2))
					text.insert(at, 1, '\'');
				return "'" + text + "'";
			};
			// The first visit in the given order is time zero for both the points and the drift
			// polynomial, so occupations are expected in time order.
			const double start = visits.front()->utc;
			std::string script = "set terminal pngcairo size 1000,700 font \"sans,11\"\n"
			    "set output " + quotedForGnuplot(path) + "\nset title " +
			    quotedForGnuplot("loop " + printable(loop) + ": readings less adjusted gravity") +
			    "\nset xlabel 'hours from the loop''s first occupation'\n"
			    "set ylabel 'mGal'\nset key outside\n$points << EOD\n";
			std::vector<const SurveyResult::Drift *> drift;
			for (const SurveyResult::Drift &d : r.drift)
				if (d.loop == loop)
					drift.push_back(&d);
			auto driftAt = [&](double days) {
				double sum = 0;
				for (const SurveyResult::Drift *d : drift)
					sum += d->coefficient * std::pow(days, d->degree);
				return sum;
			};
			// The line through the points: the drift and the loop's offset,
			// the mean of what the drift leaves.
			// A colour for each station, by its place among the survey's.
			std::map<std::string, int> colour;
			double offset = 0;
			for (const Occupation *o : visits) {
				const double value = o->value - g[o->station];
				// Drift coefficients are per day, so seconds are divided by 86400. With values
				// 0.010 and 0.030 one day apart and a drift of 0.020 per day, both leave 0.010,
				// which becomes the offset.
				offset += value - driftAt((o->utc - start) / std::chrono::days::period::num);
				// The size is taken before the insertion, and a station already present keeps its
				// number: visits A, B, A get 1, 2, 1. Numbering starts anew for each loop.
				const int c = colour.try_emplace(o->station, static_cast<int>(colour.size()) + 1)
				    .first->second;
				script += fixed((o->utc - start) / 3600, 4) + " " + fixed(value) + " " +
				    std::to_string(c) + "\n";
			}
			offset /= static_cast<double>(visits.size());
			script += "EOD\nf(x) = " + fixed(offset);
			// x is plotted in hours, hence x / 24 to match the coefficients per day.
			for (const SurveyResult::Drift *d : drift)
				script += " + " + fixed(d->coefficient, 9) + " * (x / 24)**" +
				    std::to_string(d->degree);
			script += "\nset format y '%.3f'\n"
			    "plot $points using 1:2:3 with points pt 7 lc variable title 'occupations', "
			    "f(x) with lines title 'drift'\n";
			const bool good = put(gnuplot, script);
			// pclose runs even after a failed write, so the child is always waited for. popen
			// starts a shell, so a missing gnuplot shows up here as a non-zero exit status and not
			// as a null stream.
			const int status = pclose(gnuplot);
			if (!good || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
				*message = printable(path) + ": gnuplot failed (Debian package gnuplot-nox)";
				return false;
			}
		}
	}
	return true;
}
