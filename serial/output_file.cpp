#include "output_file.h"

#include "failures.h"
#include "screen.h"
#include "printable_text.h"
#include "stop_signals.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <err.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static const char *const openFailure = "Cannot open output file %s for write.\n";

static int openForWriting(const char *name);
static void claimFile(OutputFile *file);
static void keepEarlierLog(OutputFile *file);
static std::string backupName(const char *name);
static void syncFolder(const char *name);
static void syncFile(OutputFile *file);
static bool catchUpWithFile(OutputFile *file, off_t *realSize);
static void openAgain(OutputFile *file);
static bool giveLastLineItsEnd(OutputFile *file);
static bool writeLine(OutputFile *file, const char *line, off_t cutBackTo);
[[noreturn]] static void failWrite(OutputFile *file, off_t cutBackTo, int error);
static void say(const OutputFile *file, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

bool openOutputFile(OutputFile *file, const char *name, bool append,
                    Screen *screen)
{
	// A file size limit makes a write fail, like a full disk, instead of
	// ending the process.
	std::signal(SIGXFSZ, SIG_IGN);
	*file = {};
	file->name = name;
	file->screen = screen;
	file->fd = openForWriting(name);
	if (file->fd < 0 && errno == ENXIO) {
		warnx("%s: waiting for a reader", printable(name).c_str());
		constexpr int retryMs = 200;
		while ((file->fd = openForWriting(name)) < 0 && errno == ENXIO)
			if (waitForEvents(nullptr, 0, retryMs) < 0 && stopSignal() != 0)
				return false;
	}
	if (file->fd < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	claimFile(file);
	if (file->regular && file->size > 0 && !append)
		keepEarlierLog(file);
	if (file->regular && file->size > 0 && !giveLastLineItsEnd(file))
		say(file, "%s: cannot be read, so whether its last line is whole is "
		    "not known; appending", name);
	if (file->regular)
		syncFolder(name);
	file->lastSyncMs = monotonicMs();
	file->nextCheckMs = file->lastSyncMs + fileCheckMs;
	return true;
}

bool writeOutputLine(OutputFile *file, const char *line)
{
	off_t before = -1;  // where a line that fails is cut back to
	if (file->regular && !catchUpWithFile(file, &before)) {
		openAgain(file);
		before = file->size;
	}
	if (!writeLine(file, line, before))
		return false;
	if (!file->regular)
		return true;
	file->size = before + static_cast<off_t>(std::strlen(line) + 1);
	if (monotonicMs() - file->lastSyncMs >= syncIntervalMs)
		syncFile(file);
	else
		file->syncPending = true;
	return true;
}

int outputFileDueInMs(const OutputFile *file)
{
	if (!file->regular)
		return -1;
	std::int64_t due = file->nextCheckMs;
	if (file->syncPending && file->lastSyncMs + syncIntervalMs < due)
		due = file->lastSyncMs + syncIntervalMs;
	std::int64_t left = due - monotonicMs();
	return left > 0 ? static_cast<int>(left) : 0;
}

void tendOutputFile(OutputFile *file)
{
	if (!file->regular)
		return;
	std::int64_t now = monotonicMs();
	if (file->syncPending && now - file->lastSyncMs >= syncIntervalMs)
		syncFile(file);
	if (now < file->nextCheckMs)
		return;
	file->nextCheckMs = now + fileCheckMs;
	off_t size;
	struct stat named;
	bool same = catchUpWithFile(file, &size) && stat(file->name, &named) == 0 &&
	    named.st_dev == file->device && named.st_ino == file->inode;
	if (!same)
		openAgain(file);
}

void closeOutputFile(OutputFile *file)
{
	if (file->regular && file->syncPending)
		syncFile(file);
	if (close(file->fd) < 0)
		failWrite(file, -1, errno);
	file->fd = -1;
}

std::int64_t monotonicMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// O_NONBLOCK: a FIFO without a reader is refused (ENXIO) instead of
// holding up the open; it is cleared once the file is open.
static int openForWriting(const char *name)
{
	return open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
}

// Locks a regular file for the run and notes what it is.  A device or a
// pipe (/dev/null, a FIFO) is neither claimed nor watched.
static void claimFile(OutputFile *file)
{
	struct stat st;
	if (fstat(file->fd, &st) < 0)
		failWith(file->name, std::strerror(errno), openFailure, file->name);
	file->regular = S_ISREG(st.st_mode);
	if (file->regular && flock(file->fd, LOCK_EX | LOCK_NB) < 0)
		failWith(file->name, errno == EWOULDBLOCK ? "in use by another program" :
		    std::strerror(errno), openFailure, file->name);
	int flags = fcntl(file->fd, F_GETFL);
	if (flags < 0 || fcntl(file->fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
		failWith(file->name, std::strerror(errno), openFailure, file->name);
	file->device = st.st_dev;
	file->inode = st.st_ino;
	file->size = file->regular ? st.st_size : -1;
}

// The earlier log goes to its backup name, and a new file takes its name.
static void keepEarlierLog(OutputFile *file)
{
	for (;;) {
		std::string backup = backupName(file->name);
		int renamed = renameat2(AT_FDCWD, file->name, AT_FDCWD, backup.c_str(),
		    RENAME_NOREPLACE);
		// A file system that cannot rename without replacing: the name
		// was free a moment ago.
		struct stat taken;
		if (renamed < 0 && errno == EINVAL && lstat(backup.c_str(), &taken) < 0 &&
		    errno == ENOENT)
			renamed = rename(file->name, backup.c_str());
		if (renamed == 0) {
			syncFolder(file->name);
			say(file, "%s held an earlier log: kept as %s", file->name,
			    backup.c_str());
			break;
		}
		if (errno == EEXIST)
			continue;  // made meanwhile by another program: the next number
		char reason[512];
		std::snprintf(reason, sizeof reason, "cannot keep the earlier log as %s: %s",
		    backup.c_str(), std::strerror(errno));
		failWith(file->name, reason, openFailure, file->name);
	}
	close(file->fd);
	file->fd = openForWriting(file->name);
	if (file->fd < 0)
		failWith(file->name, std::strerror(errno), openFailure, file->name);
	claimFile(file);
}

// NAME.~N~, N one more than the highest number of such a name beside it.
static std::string backupName(const char *name)
{
	std::string path = name;
	std::size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." :
	    slash == 0 ? "/" : path.substr(0, slash);
	std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".~";
	long highest = 0;
	if (DIR *dir = opendir(folder.c_str())) {
		while (dirent *entry = readdir(dir)) {
			if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
				continue;
			const char *digits = entry->d_name + prefix.size();
			char *end;
			long n = std::strtol(digits, &end, 10);
			if (end != digits && std::isdigit(static_cast<unsigned char>(*digits)) &&
			    std::strcmp(end, "~") == 0 && n > highest)
				highest = n;
		}
		closedir(dir);
	}
	return path + ".~" + std::to_string(highest + 1) + "~";
}

// Makes the file's name in its folder durable.  A folder that cannot be
// synced (a file system without it) is left as it is: the file's own
// syncs still hold its lines.
static void syncFolder(const char *name)
{
	std::string path = name;
	std::size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." :
	    slash == 0 ? "/" : path.substr(0, slash);
	int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return;
	fsync(fd);
	close(fd);
}

// A file system that cannot sync at all (EINVAL) is said once, and the
// lines go on: the system writes them out in its own time.
static void syncFile(OutputFile *file)
{
	if (!file->cannotSync && fdatasync(file->fd) < 0) {
		if (errno != EINVAL)
			failWrite(file, -1, errno);
		file->cannotSync = true;
		say(file, "%s: its file system cannot sync: the lines reach the disk "
		    "when the system writes them out", file->name);
	}
	file->syncPending = false;
	file->lastSyncMs = monotonicMs();
}

// Compares what the file holds with what this run wrote: a file cut from
// outside is said, one that another program appended to gets a line feed
// after that program's last line if need be.  realSize is the file's
// length now.  False when the file has lost its last name (deleted, or
// replaced under it).
static bool catchUpWithFile(OutputFile *file, off_t *realSize)
{
	struct stat st;
	if (fstat(file->fd, &st) < 0)
		failWrite(file, -1, errno);
	if (st.st_nlink == 0)
		return false;
	if (st.st_size < file->size)
		say(file, "%s: cut from %lld to %lld bytes by another program",
		    file->name, static_cast<long long>(file->size),
		    static_cast<long long>(st.st_size));
	bool grown = st.st_size > file->size;
	file->size = st.st_size;
	if (grown)
		giveLastLineItsEnd(file);
	*realSize = file->size;
	return true;
}

// The name no longer names the file written: opened again under it.
static void openAgain(OutputFile *file)
{
	say(file, "%s: no longer names the log (deleted, replaced or moved); "
	    "opened again, appending", file->name);
	fdatasync(file->fd);  // a file moved away keeps what it got
	close(file->fd);
	file->fd = openForWriting(file->name);
	if (file->fd < 0)
		failWith(file->name, std::strerror(errno), openFailure, file->name);
	claimFile(file);
	if (file->regular && file->size > 0)
		giveLastLineItsEnd(file);
	if (file->regular)
		syncFolder(file->name);
	file->syncPending = false;
	file->lastSyncMs = monotonicMs();
}

// Gives a file whose last line is torn its line feed; false when the file
// cannot be read.  The file is open for writing only: it is read through
// a descriptor of its own, opened again from this one.
static bool giveLastLineItsEnd(OutputFile *file)
{
	if (file->size == 0)
		return true;
	char path[32];
	std::snprintf(path, sizeof path, "/proc/self/fd/%d", file->fd);
	int reader = open(path, O_RDONLY | O_CLOEXEC);
	if (reader < 0)
		return false;
	char last;
	ssize_t n = pread(reader, &last, 1, file->size - 1);
	close(reader);
	if (n != 1)
		return false;
	if (last != '\n' && writeLine(file, "", file->size))
		file->size++;
	return true;
}

// Writes line and its newline; cutBackTo is where a regular file is cut
// back to when that fails.
static bool writeLine(OutputFile *file, const char *line, off_t cutBackTo)
{
	char newline = '\n';
	iovec parts[2] = {{const_cast<char *>(line), std::strlen(line)},
	    {&newline, 1}};
	iovec *part = parts;
	int left = 2;
	while (left > 0) {
		ssize_t n = writev(file->fd, part, left);
		if (n < 0 && errno == EINTR && stopSignal() == 0)
			continue;
		if (n < 0 && errno == EINTR) {
			// Stopped while the write waited: nothing of the line is
			// left in the file.
			if (file->regular && ftruncate(file->fd, cutBackTo) < 0)
				failWrite(file, -1, errno);
			return false;
		}
		if (n <= 0)
			failWrite(file, cutBackTo, n < 0 ? errno : EIO);
		for (auto done = static_cast<std::size_t>(n); done > 0;) {
			std::size_t step = done < part->iov_len ? done : part->iov_len;
			part->iov_base = static_cast<char *>(part->iov_base) + step;
			part->iov_len -= step;
			done -= step;
			if (part->iov_len == 0) {
				part++;
				left--;
			}
		}
	}
	return true;
}

// Cuts the line that failed off a regular file (cutBackTo, unless -1),
// then fails.
[[noreturn]] static void failWrite(OutputFile *file, off_t cutBackTo, int error)
{
	if (file->regular && cutBackTo >= 0 && ftruncate(file->fd, cutBackTo) < 0)
		warn("%s: cannot cut off the line that failed", printable(file->name).c_str());
	failWith(file->name, std::strerror(error), "Cannot write output file %s.\n",
	    file->name);
}

static void say(const OutputFile *file, const char *format, ...)
{
	char text[1024];
	std::va_list arguments;
	va_start(arguments, format);
	std::vsnprintf(text, sizeof text, format, arguments);
	va_end(arguments);
	// The name in the text is the operator's: shown as the other messages show it.
	std::string shown = printable(text);
	if (file->screen != nullptr)
		showLine(file->screen, "%s\n", shown.c_str());
	warnx("%s", shown.c_str());
}
