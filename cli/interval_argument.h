/*
 * A time step on the command line, as tideseries' -i takes it: a positive
 * whole number of seconds, or of minutes, hours or days with the unit min
 * (or m), h or d ("30s", "10min", "10m", "1h", "1d"; the s may be left
 * out).
 */
#ifndef CLI_INTERVAL_ARGUMENT_H
#define CLI_INTERVAL_ARGUMENT_H

#include <cstdint>

/*
 * Reads text, wholly such a step of at most 2147483647 seconds, into
 * *seconds.  Otherwise writes the refusal with warnx(3), one of
 *     interval "1.5m" is not a positive whole number, with s, min, h or d
 *     interval "596524h" is more than 2147483647 seconds
 * and returns false, leaving *seconds as it was.
 */
bool intervalArgument(const char *text, int32_t *seconds);

#endif
