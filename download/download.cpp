/*
 * download: receives the dump that a G856 instrument sends over a serial
 * line and stores it line by line in the output file, showing each line on
 * the screen as it arrives.  The dump ends with the end-of-transmission
 * byte; then the number of records (lines with a letter or digit) and of
 * lines is reported.
 */
#include "failures.h"
#include "record_buffer.h"
#include "serial_port.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static const char *version = "1.1";

static constexpr std::array<LineSpeed, 7> speeds = {{
	{300, B300, "300"},
	{1200, B1200, "1200"},
	{2400, B2400, "2400"},
	{4800, B4800, "4800"},
	{9600, B9600, "9600"},
	{19200, B19200, "19200"},
	{38400, B38400, "38400"},
}};
static constexpr LineSpeed defaultSpeed = {9600, B9600, "9600"};

struct Dump {
	std::FILE *file;
	const char *fileName;
	int lines;
	int records;
};

[[noreturn]] static void usage();
static void storeLine(const char *line, void *context);

int main(int argc, char *argv[])
{
	if (argc < 2)
		usage();

	std::printf("G856 Download Program\n");
	std::printf(" Version %s\n", version);

	const char *port = "/dev/ttyS0";
	char *portCopy = nullptr;
	LineSpeed speed = defaultSpeed;
	int byteSize = 7;
	int ch;
	while ((ch = getopt(argc, argv, "p:b:B:h?")) != -1) {
		switch (ch) {
		case 'p':
			port = portCopy = copyPortName(portCopy, optarg);
			break;
		case 'b':
			speed = findSpeed(speeds, decimalArgument(optarg),
			    defaultSpeed);
			break;
		case 'B':
			byteSize = decimalArgument(optarg);
			break;
		default:
			usage();
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 1)
		usage();

	std::printf("Using port %s at baud %s, byte size is %d bits.\n", port,
	    speed.text, byteSize);

	int fd = openSerialPort(port);
	initSerialPort(fd, speed.speed, byteSize);

	Dump dump = {};
	dump.fileName = argv[0];
	dump.file = std::fopen(dump.fileName, "w");
	if (dump.file == nullptr)
		fail("Cannot open output file %s for write.\n", dump.fileName);

	RecordBuffer *buffer = newRecordBuffer();
	if (buffer == nullptr)
		fail("Cannot allocate memory for record buffer.\n");

	std::printf("LINE    DATA\n");
	std::printf("---- ----------\n");
	flushStandardOutput();

	receiveLines(fd, buffer, ReceiveMode{true, false}, storeLine, &dump);

	if (std::fclose(dump.file) != 0)
		fail("Cannot write output file %s.\n", dump.fileName);
	close(fd);  // read only: nothing can be lost
	std::free(buffer);
	std::free(portCopy);
	std::printf("Downloaded %d records in %d lines.\n", dump.records,
	    dump.lines);
	flushStandardOutput();
	return 0;
}

[[noreturn]] static void usage()
{
	std::fflush(stdout);
	std::fputs("usage:\n  download [options] outputfile\n", stderr);
	std::fputs("options:\n", stderr);
	std::fputs("  -p PORT\tSet the serial port to device PORT; full path\n", stderr);
	std::fputs("  -b BAUD\tSet the serial port baud rate\n", stderr);
	std::fputs("  -B BITS\tSet the serial port byte size (7 or 8 bits)\n", stderr);
	std::fputs("\n", stderr);
	std::fputs("Parity bits are ignored!\n", stderr);
	std::fputs("Transmission should end with 0x04 (ASCII EOT)\n", stderr);
	std::exit(1);
}

// Every line is stored and shown (its first 74 characters); those with a
// letter or digit are also counted as records.
static void storeLine(const char *line, void *context)
{
	Dump *dump = static_cast<Dump *>(context);

	dump->lines++;
	if (std::fprintf(dump->file, "%s\n", line) < 0 ||
	    std::fflush(dump->file) != 0)
		fail("Cannot write output file %s.\n", dump->fileName);
	if (emptyRecord(line))
		dump->records++;
	std::printf("%4d:%.74s\n", dump->lines, line);
	flushStandardOutput();
}
