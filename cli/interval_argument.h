/*
 * A time step on the command line, as tideseries' -i takes it: a positive
 * whole number of seconds, or of minutes or hours with the unit m or h
 * ("30s", "10m", "1h"; the s may be left out).
 */
#ifndef CLI_INTERVAL_ARGUMENT_H
#define CLI_INTERVAL_ARGUMENT_H

#include <cstdint>

/*
 * Reads text, wholly such a step of at most 2147483647 seconds, into
 * *seconds.  Otherwise writes the refusal with warnx(3), one of
 *     interval "1.5m" is not a positive whole number, with s, m or h
 *     interval "596524h" is more than 2147483647 seconds
 * and returns false, leaving *seconds as it was.
 */
bool intervalArgument(const char *text, int32_t *seconds);

#endif
