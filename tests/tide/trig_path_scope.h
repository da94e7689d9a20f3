// A path of the model's vector loops (simd/vector_trig.h) chosen for
// one test, and the one in use before restored after it.
#ifndef TESTS_TIDE_TRIG_PATH_SCOPE_H
#define TESTS_TIDE_TRIG_PATH_SCOPE_H

#include "simd/vector_trig.h"

class PathScope {
public:
	explicit PathScope(tide::TrigPath path)
	    : before_(tide::trigPath()), ok_(tide::useTrigPath(path))
	{
	}
	~PathScope() { tide::useTrigPath(before_); }
	PathScope(const PathScope &) = delete;
	PathScope &operator=(const PathScope &) = delete;
	bool ok() const { return ok_; }

private:
	tide::TrigPath before_;
	bool ok_;
};

#endif
