// The RMS and the largest magnitude of differences gathered one by one,
// for the accuracy tests' figures.
#ifndef TESTS_ERROR_FIGURES_H
#define TESTS_ERROR_FIGURES_H

#include <cmath>

struct Figures {
	double sumSquares = 0, largest = 0;
	long count = 0;

	void add(double x)
	{
		sumSquares += x * x;
		largest = std::fmax(largest, std::fabs(x));
		count++;
	}
	double rms() const { return std::sqrt(sumSquares / static_cast<double>(count)); }
};

#endif
