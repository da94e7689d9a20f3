/*
 * What gravadjust writes: the adjusted stations (standard output and
 * adjusted.csv), the folder of -o with ties.csv, drift.csv,
 * calibration.csv and summary.csv, each written under a temporary name
 * and renamed once all are complete, the short summary on standard
 * error, and the drift pictures of --plot through gnuplot.
 */
#ifndef GRAVADJUST_SURVEY_OUTPUT_H
#define GRAVADJUST_SURVEY_OUTPUT_H

#include "gravadjust/anomalies.h"
#include "gravadjust/network.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// adjusted.csv: survey,station,g_mgal,sd_mgal,observations,
// datum_residual_mgal[,normal_mgal,free_air_mgal,bouguer_mgal]; false
// when a write came up short.
bool writeAdjusted(std::FILE *to, const std::vector<SurveyResult> &results,
    const std::map<std::string, StationPlace> &places, const AnomalyRules &anomalies);

// The folder dir (made when missing) with every file; false with
// "DIR/FILE: PROBLEM" in *message, and no file of this run left there.
bool writeSurveyFolder(const char *dir, const std::vector<SurveyResult> &results,
    const std::map<std::string, StationPlace> &places, const AnomalyRules &anomalies,
    const AdjustRules &rules, std::string *message);

// One line per survey: its stations, ties, SD0 and the global test.
void writeSummary(std::FILE *to, const std::vector<SurveyResult> &results);

/*
 * drift-SURVEY-LOOP.png in dir for every loop: each station's occupations
 * (value less the station's adjusted gravity) against time, with the
 * fitted drift where there is one; by gnuplot(1) from a script on its
 * standard input.
 */
bool plotDrift(const char *dir, const std::vector<SurveyResult> &results,
    const std::vector<Occupation> &occupations, std::string *message);

#endif
