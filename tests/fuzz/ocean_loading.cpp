// Any file as a BLQ file: the reader either accepts it with finite
// coefficients and non-negative amplitudes, or refuses it with a message
// that names the file; the tide with what it read stays finite.
#include "tide_elastic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static std::string path = [] {
		char name[] = "/tmp/ocean_loading_fuzz.XXXXXX";
		int fd = mkstemp(name);
		if (fd < 0)
			std::abort();
		close(fd);
		return std::string(name);
	}();
	std::FILE *f = std::fopen(path.c_str(), "wb");
	if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
		std::abort();

	OceanLoading loading;
	char message[64];  // room for the path and more
	std::memset(message, 'x', sizeof message);
	if (readOceanLoading(path.c_str(), &loading, message, sizeof message) != 0) {
		if (std::memchr(message, '\0', sizeof message) == nullptr ||
		    std::strncmp(message, path.c_str(), path.size()) != 0)
			std::abort();
		return 0;
	}
	if (std::memchr(loading.station, '\0', sizeof loading.station) == nullptr)
		std::abort();
	for (int j = 0; j < oceanLoadingWaves; j++)
		if (!std::isfinite(loading.amplitude[j]) || loading.amplitude[j] < 0 ||
		    !std::isfinite(loading.phase[j]))
			std::abort();
	if (!std::isfinite(elasticEarthTide(2020, 6, 1, 12, 0, 0, 10, 50, 0, &loading)))
		std::abort();
	return 0;
}
