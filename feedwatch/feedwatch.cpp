/*
 * feedwatch: logs the text lines that an Aliod unit sends over a serial
 * line.  Every line that holds a letter or digit goes to the output file
 * with the UTC date and time (to the microsecond) in front and the
 * operator's counter value behind, and to the screen with a running record
 * number.  Runs until it is stopped from outside; every record is flushed
 * at once, so the file is complete whenever that happens.
 */
#include "failures.h"
#include "record_buffer.h"
#include "serial_port.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

static const char *version = "1.0special";

static constexpr std::array<LineSpeed, 6> speeds = {{
	{300, B300, "300"},
	{1200, B1200, "1200"},
	{2400, B2400, "2400"},
	{4800, B4800, "4800"},
	{9600, B9600, "9600"},
	{19200, B19200, "19200"},
}};
static constexpr LineSpeed unlistedSpeed = {0, B2400, "2400"};
static constexpr LineSpeed defaultSpeed = {4800, B4800, "4800"};

constexpr std::size_t counterValueSize = 25;  // 24 characters kept
constexpr std::size_t timeTextSize = 21;
// Time text, point, six digits, the line less three characters, the counter
// value, two commas and the terminator: the record is never cut.
constexpr std::size_t recordTextSize = (timeTextSize - 1) + 1 + 6 +
    (maxLineLength - 3) + (counterValueSize - 1) + 2 + 1;

struct FeedLog {
	std::FILE *file;
	const char *fileName;
	char counterValue[counterValueSize];
	int records;
};

[[noreturn]] static void usage();
static void logRecord(const char *line, void *context);

int main(int argc, char *argv[])
{
	if (argc < 3)
		usage();

	std::printf("Feedwatch Program\n");
	std::printf(" Version %s\n", version);

	const char *port = "/dev/ttyS0";
	char *portCopy = nullptr;
	LineSpeed speed = defaultSpeed;
	int ch;
	while ((ch = getopt(argc, argv, "p:b:h?")) != -1) {
		switch (ch) {
		case 'p':
			port = portCopy = copyPortName(portCopy, optarg);
			break;
		case 'b':
			speed = findSpeed(speeds, decimalArgument(optarg),
			    unlistedSpeed);
			break;
		default:
			usage();
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 2)
		usage();

	std::printf("Using port %s at baud %s.\n", port, speed.text);

	FeedLog log = {};
	std::strncpy(log.counterValue, argv[0], counterValueSize - 1);

	int fd = openSerialPort(port);
	initSerialPort(fd, speed.speed, 8);

	log.fileName = argv[1];
	log.file = std::fopen(log.fileName, "w");
	if (log.file == nullptr)
		fail("Cannot open output file %s for write.\n", log.fileName);

	RecordBuffer *buffer = newRecordBuffer();
	if (buffer == nullptr)
		fail("Cannot allocate memory for record buffer.\n");

	std::printf("LINE   RECORD \n");
	std::printf("---- ----------\n");
	flushStandardOutput();

	receiveLines(fd, buffer, ReceiveMode{false, false}, logRecord, &log);
	return 1;  // not reached: only a signal ends the run
}

[[noreturn]] static void usage()
{
	std::fflush(stdout);
	std::fputs("usage:\n  feedwatch [options] counterValue outputfile\n", stderr);
	std::fputs("options:\n", stderr);
	std::fputs("  -p PORT\tSet the serial port to device PORT; full path\n", stderr);
	std::fputs("  -b BAUD\tSet the serial port baud rate\n", stderr);
	std::fputs("\n", stderr);
	std::fputs("Aliod is always 8 bits, no parity\n", stderr);
	std::exit(1);
}

// A line with a letter or digit becomes a record: time stamp, the line
// less its first three characters, counter value.
static void logRecord(const char *line, void *context)
{
	FeedLog *log = static_cast<FeedLog *>(context);

	if (!emptyRecord(line))
		return;
	log->records++;

	timeval now;
	gettimeofday(&now, nullptr);
	char timeText[timeTextSize];
	std::tm calendar;
	if (gmtime_r(&now.tv_sec, &calendar) == nullptr ||
	    std::strftime(timeText, sizeof timeText, "%Y-%m-%d,%H:%M:%S",
	    &calendar) == 0)
		timeText[0] = '\0';

	const char *text = std::strlen(line) > 3 ? line + 3 : "";
	char record[recordTextSize];
	std::snprintf(record, sizeof record, "%s.%06d,%s,%s", timeText,
	    static_cast<int>(now.tv_usec), text, log->counterValue);

	if (std::fprintf(log->file, "%s\n", record) < 0 ||
	    std::fflush(log->file) != 0)
		fail("Cannot write output file %s.\n", log->fileName);
	std::printf("%4d:%s\n", log->records, record);
	flushStandardOutput();
}
