/*
 * degjoin: angles as degrees, minutes and seconds from a file or standard
 * input to decimal degrees on standard output, one line each, up to a
 * group whose degrees are the end marker -999.
 */
#include "angles.h"

int main(int argc, char *argv[])
{
	return angleFilterMain(argc, argv, "degjoin", degjoinFilter);
}
