#include "serial/output_file.h"

#include "text/failures.h"
#include "text/printable_text.h"
#include "serial/screen.h"
#include "serial/stop_signals.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <err.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

static const char *const openFailure = "Cannot open output file %s for write.\n";

// The thread that syncs the file, so that a slow disk holds up no read of
// the port.  It is handed a descriptor of its own (a dup), which it closes
// when done, so that the file may be opened again meanwhile.
struct SyncWorker {
	std::thread thread;
	std::mutex lock;
	std::condition_variable asked;
	int fd = -1;         // the descriptor to sync; -1 when nothing is asked
	bool busy = false;   // a sync asked and not yet reported
	bool done = false;   // the sync asked has been made
	int error = 0;       // its errno, 0 when it succeeded
	bool quit = false;
};

enum class Backup { kept, appending, stopped };

constexpr int maxBackupAttempts = 100;  // names taken meanwhile by another program
constexpr int syncPollMs = 20;          // how often a sync in progress is looked at

static int openForWriting(const char *name);
static bool claimFile(OutputFile *file, int fd, const char **reason);
static Backup keepEarlierLog(OutputFile *file);
static std::string linkTarget(const char *name);
static bool highestBackup(const std::string &path, unsigned long long *highest,
                          std::string *tooLarge);
static void syncFolder(const char *name);
static SyncWorker *syncWorker(OutputFile *file);
static bool handToWorker(OutputFile *file, int fd);
static void startSync(OutputFile *file);
static void retireFile(OutputFile *file);
static void collectSync(OutputFile *file, bool wait);
static void runSyncWorker(SyncWorker *worker);
static bool catchUpWithFile(OutputFile *file);
static void checkLastLine(OutputFile *file, off_t realSize);
static bool nameNamesFile(const OutputFile *file);
static bool openNameAgain(OutputFile *file, const char **reason);
static void loseName(OutputFile *file, const char *reason);
static bool heldFileHasName(const OutputFile *file);
static bool giveLastLineItsEnd(OutputFile *file);
static void writeWaiting(OutputFile *file);
static bool writeAll(OutputFile *file, const char *bytes, std::size_t size, int *error,
                     std::size_t *kept);
static void noteWritten(OutputFile *file, std::size_t kept);
static void noteLastLine(OutputFile *file, off_t before, std::size_t kept);
static void writeFailed(OutputFile *file, int error);
static long waitingLineCount(const OutputFile *file);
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
	file->retiredFd = -1;
	int fd = openForWriting(name);
	if (fd < 0 && errno == ENXIO) {
		warnx("%s: waiting for a reader", printable(name).c_str());
		constexpr int waitMs = 200;
		while ((fd = openForWriting(name)) < 0 && errno == ENXIO)
			if (waitForEvents(nullptr, 0, waitMs) < 0 && stopSignal() != 0)
				return false;
	}
	const char *reason;
	if (fd < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	if (!claimFile(file, fd, &reason))
		failWith(name, reason, openFailure, name);
	bool kept = false;
	if (file->regular && file->size > 0 && !append) {
		Backup backup = keepEarlierLog(file);
		if (backup == Backup::stopped)
			return false;
		kept = backup == Backup::kept;
	}
	if (file->regular && file->size > 0 && !kept && !giveLastLineItsEnd(file)) {
		say(file, "%s: cannot be read, so whether its last line is whole is "
		    "not known; appending", name);
		// An empty line is copied through by the readers of a log; a
		// record glued to half a line is not.
		int error;
		std::size_t kept;
		if (!writeAll(file, "\n", 1, &error, &kept))
			failWith(name, std::strerror(error), openFailure, name);
		file->size++;
	}
	if (file->regular)
		syncFolder(name);
	file->lastSyncMs = monotonicMs();
	file->nextCheckMs = file->lastSyncMs + fileCheckMs;
	return true;
}

void queueOutputLine(OutputFile *file, const char *line)
{
	std::size_t length = std::strlen(line);
	if (file->waiting.size() + length + 1 > maxWaitingBytes) {
		if (file->lostLines++ == 0)
			say(file, "%s: the %zu MiB kept in memory for its lines are full: "
			    "later lines are lost until it takes them again", file->name,
			    maxWaitingBytes >> 20);
		return;
	}
	file->waiting.append(line, length);
	file->waiting.push_back('\n');
}

void writeOutputLines(OutputFile *file)
{
	if (file->waiting.empty())
		return;
	bool retryDue = monotonicMs() >= file->nextRetryMs;
	// A name lost while the file held keeps a name elsewhere (moved) is
	// no reason to wait: the lines go on to it.
	if (!retryDue && (file->writeFailing || (file->nameLost && !heldFileHasName(file))))
		return;
	writeWaiting(file);
}

int outputFileDueInMs(const OutputFile *file)
{
	std::int64_t now = monotonicMs();
	std::int64_t due = INT64_MAX;
	if (file->regular)
		due = file->nextCheckMs;
	if ((file->syncer != nullptr && file->syncer->busy) || file->retiredFd >= 0)
		due = std::min(due, now + syncPollMs);
	else if (file->syncPending || file->syncFailing)
		due = std::min(due, file->lastSyncMs + (file->syncFailing ? retryMs : syncIntervalMs));
	if (!file->waiting.empty())
		due = std::min(due, file->writeFailing || file->nameLost ? file->nextRetryMs :
		    now + syncPollMs);  // a FIFO that took part of them
	else if (file->nameLost)
		due = std::min(due, file->nextRetryMs);
	if (due == INT64_MAX)
		return -1;
	std::int64_t left = due - now;
	return left > 0 ? static_cast<int>(std::min<std::int64_t>(left, INT_MAX)) : 0;
}

void tendOutputFile(OutputFile *file)
{
	collectSync(file, false);
	if (file->retiredFd >= 0 && handToWorker(file, file->retiredFd))
		file->retiredFd = -1;
	std::int64_t now = monotonicMs();
	if (file->regular && (file->syncPending || file->syncFailing) &&
	    now - file->lastSyncMs >= (file->syncFailing ? retryMs : syncIntervalMs))
		startSync(file);
	if (!file->waiting.empty()) {
		writeOutputLines(file);
	} else if (file->nameLost && now >= file->nextRetryMs) {
		const char *reason;
		if (openNameAgain(file, &reason))
			say(file, "%s: opened again, appending", file->name);
		else
			file->nextRetryMs = now + retryMs;
	}
	if (!file->regular || file->nameLost || now < file->nextCheckMs)
		return;
	file->nextCheckMs = now + fileCheckMs;
	if (catchUpWithFile(file) && nameNamesFile(file))
		return;
	const char *reason;
	if (openNameAgain(file, &reason))
		say(file, "%s: no longer names the log (deleted, replaced or moved); "
		    "opened again, appending", file->name);
	else
		loseName(file, reason);
}

bool closeOutputFile(OutputFile *file)
{
	if (!file->waiting.empty()) {
		file->nextRetryMs = 0;
		writeWaiting(file);
	}
	bool whole = true;
	if (long left = waitingLineCount(file) + file->lostLines; left > 0) {
		say(file, "%s: %ld lines never written", file->name, left);
		whole = false;
	}
	collectSync(file, true);
	if (file->retiredFd >= 0) {
		fdatasync(file->retiredFd);
		close(file->retiredFd);
		file->retiredFd = -1;
	}
	if (file->syncer != nullptr) {
		{
			std::lock_guard<std::mutex> hold(file->syncer->lock);
			file->syncer->quit = true;
		}
		file->syncer->asked.notify_one();
		file->syncer->thread.join();
		delete file->syncer;
		file->syncer = nullptr;
	}
	if (file->regular && (file->syncPending || file->syncFailing) && !file->cannotSync &&
	    fdatasync(file->fd) < 0 && errno != EINVAL) {
		say(file, "%s: cannot sync: %s", file->name, std::strerror(errno));
		whole = false;
	}
	if (close(file->fd) < 0) {
		say(file, "%s: cannot close: %s", file->name, std::strerror(errno));
		whole = false;
	}
	file->fd = -1;
	return whole;
}

std::int64_t monotonicMs()
{
	timespec now;
	// CLOCK_MONOTONIC cannot fail on Linux; should it, time stands still
	// and the file is tended at every turn of the loop.
	if (clock_gettime(CLOCK_MONOTONIC, &now) < 0)
		return 0;
	return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// O_NONBLOCK: a FIFO without a reader is refused (ENXIO) instead of
// holding up the open, and a FIFO or device that does not take a write at
// once holds up no reading of the port; a regular file is not affected.
// A regular file is opened for reading too where it may be, so that its
// lines can be checked.
static int openForWriting(const char *name)
{
	constexpr int flags = O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;
	struct stat st;
	bool special = stat(name, &st) == 0 && !S_ISREG(st.st_mode);
	int fd = special ? -1 : open(name, O_RDWR | flags, 0666);
	if (fd < 0 && (special || errno == EACCES))
		fd = open(name, O_WRONLY | flags, 0666);
	return fd;
}

// Locks a regular file for the run and notes what fd is.  A device or a
// pipe (/dev/null, a FIFO) is neither claimed nor watched.  False, with
// the reason, when it cannot be claimed (fd is then closed).
static bool claimFile(OutputFile *file, int fd, const char **reason)
{
	struct stat st;
	if (fstat(fd, &st) < 0) {
		*reason = std::strerror(errno);
		close(fd);
		return false;
	}
	bool regular = S_ISREG(st.st_mode);
	if (regular && flock(fd, LOCK_EX | LOCK_NB) < 0) {
		*reason = errno == EWOULDBLOCK ? "in use by another program" : std::strerror(errno);
		close(fd);
		return false;
	}
	int flags = fcntl(fd, F_GETFL);
	file->fd = fd;
	file->regular = regular;
	file->readable = flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
	file->device = st.st_dev;
	file->inode = st.st_ino;
	file->size = regular ? st.st_size : -1;
	file->lastLine.clear();
	return true;
}

// The earlier log goes to its backup name, and a new file takes its name.
static Backup keepEarlierLog(OutputFile *file)
{
	const std::string log = linkTarget(file->name);
	unsigned long long highest;
	std::string tooLarge;
	if (!highestBackup(log, &highest, &tooLarge)) {
		std::string reason = tooLarge + ": a backup number too large to count on; "
		    "move it away";
		failWith(file->name, reason.c_str(), openFailure, file->name);
	}
	std::string backup;
	int error = 0;
	for (int attempt = 1; attempt <= maxBackupAttempts; attempt++) {
		if (stopSignal() != 0)
			return Backup::stopped;
		backup = log + ".~" + std::to_string(highest + static_cast<unsigned>(attempt)) + "~";
		int renamed = renameat2(AT_FDCWD, log.c_str(), AT_FDCWD, backup.c_str(),
		    RENAME_NOREPLACE);
		// A file system that cannot rename without replacing: the name
		// was free a moment ago.
		struct stat taken;
		if (renamed < 0 && errno == EINVAL && lstat(backup.c_str(), &taken) < 0 &&
		    errno == ENOENT)
			renamed = rename(log.c_str(), backup.c_str());
		if (renamed == 0) {
			error = 0;
			break;
		}
		error = errno;
		if (error != EEXIST)  // EEXIST: made meanwhile, or unseen: the next number
			break;
	}
	if (error != 0) {
		say(file, "%s: the earlier log cannot be kept as %s (%s); appending to it",
		    file->name, backup.c_str(), std::strerror(error));
		return Backup::appending;
	}
	syncFolder(log.c_str());
	say(file, "%s held an earlier log: kept as %s", file->name, backup.c_str());
	close(file->fd);
	int fd = openForWriting(file->name);
	const char *reason;
	if (fd < 0)
		failWith(file->name, std::strerror(errno), openFailure, file->name);
	if (!claimFile(file, fd, &reason))
		failWith(file->name, reason, openFailure, file->name);
	return Backup::kept;
}

// The file a symbolic link name leads to, or name itself.
static std::string linkTarget(const char *name)
{
	struct stat st;
	if (lstat(name, &st) < 0 || !S_ISLNK(st.st_mode))
		return name;
	char *target = realpath(name, nullptr);
	if (target == nullptr)
		return name;
	std::string path = target;
	std::free(target);
	return path;
}

// The highest N of the names PATH.~N~ beside path (0 when there is none
// or the folder cannot be listed).  False, with that name in *tooLarge,
// for a number beyond what can be counted on from it.
static bool highestBackup(const std::string &path, unsigned long long *highest,
                          std::string *tooLarge)
{
	constexpr unsigned long long largest = 1000000000000000000ull;  // 19 digits
	std::size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." :
	    slash == 0 ? "/" : path.substr(0, slash);
	std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".~";
	*highest = 0;
	DIR *dir = opendir(folder.c_str());
	if (dir == nullptr)
		return true;
	bool countable = true;
	while (dirent *entry = readdir(dir)) {
		std::string_view entryName = entry->d_name;
		if (!entryName.starts_with(prefix) || !entryName.ends_with('~'))
			continue;
		std::string_view digits = entryName.substr(prefix.size(),
		    entryName.size() - prefix.size() - 1);
		if (digits.empty() || digits[0] < '0' || digits[0] > '9')
			continue;
		unsigned long long n;
		auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
		if (end != digits.data() + digits.size() && error == std::errc())
			continue;  // not all digits: no backup name
		if (error != std::errc() || n >= largest) {
			bool allDigits = std::all_of(digits.begin(), digits.end(),
			    [](char c) { return c >= '0' && c <= '9'; });
			if (!allDigits)
				continue;
			*tooLarge = (slash == std::string::npos ? "" : folder + "/") +
			    std::string(entryName);
			countable = false;
			break;
		}
		*highest = std::max(*highest, n);
	}
	closedir(dir);
	return countable;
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

// The worker, started at the first sync.
static SyncWorker *syncWorker(OutputFile *file)
{
	if (file->syncer == nullptr) {
		file->syncer = new SyncWorker;
		// The stop signals are the reading thread's: the worker is
		// started with them held off, and keeps them so.
		sigset_t all, before;
		sigfillset(&all);
		pthread_sigmask(SIG_BLOCK, &all, &before);
		file->syncer->thread = std::thread(runSyncWorker, file->syncer);
		pthread_sigmask(SIG_SETMASK, &before, nullptr);
	}
	return file->syncer;
}

// Gives fd to the worker to sync and close; false, fd kept, while it is
// busy with another.
static bool handToWorker(OutputFile *file, int fd)
{
	SyncWorker *worker = syncWorker(file);
	if (worker->busy)
		return false;
	{
		std::lock_guard<std::mutex> hold(worker->lock);
		worker->fd = fd;
		worker->busy = true;
		worker->done = false;
	}
	worker->asked.notify_one();
	return true;
}

// Hands the sync to the worker; when it cannot take it (still busy) the
// sync stays due.
static void startSync(OutputFile *file)
{
	if (file->cannotSync) {
		file->syncPending = file->syncFailing = false;
		return;
	}
	collectSync(file, false);
	if (syncWorker(file)->busy)
		return;
	int copy = fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
	if (copy < 0 || !handToWorker(file, copy)) {
		if (copy >= 0)
			close(copy);
		return;  // tried again at the next turn
	}
	file->syncPending = false;
	file->lastSyncMs = monotonicMs();
}

// A file given up for another under its name keeps what it got: it is
// synced by the worker, now or once it is free, then closed.
static void retireFile(OutputFile *file)
{
	if (!file->regular || file->cannotSync) {
		close(file->fd);
		return;
	}
	collectSync(file, false);
	if (file->retiredFd >= 0 && handToWorker(file, file->retiredFd))
		file->retiredFd = -1;
	if (file->retiredFd >= 0 || !handToWorker(file, file->fd)) {
		if (file->retiredFd >= 0)
			close(file->retiredFd);  // an older one still waiting: the system writes it out
		file->retiredFd = file->fd;
	}
}

// Takes the worker's report of the last sync asked, waiting for it when
// wait is set.  A file system that cannot sync at all (EINVAL) is said
// once, and the lines go on: the system writes them out in its own time.
// Any other failure is said once and the sync tried again.
static void collectSync(OutputFile *file, bool wait)
{
	SyncWorker *worker = file->syncer;
	if (worker == nullptr || !worker->busy)
		return;
	int error;
	{
		std::unique_lock<std::mutex> hold(worker->lock);
		if (wait)
			worker->asked.wait(hold, [worker] { return worker->done; });
		if (!worker->done)
			return;
		worker->busy = false;
		error = worker->error;
	}
	if (error == EINVAL) {
		file->cannotSync = true;
		file->syncFailing = false;
		say(file, "%s: its file system cannot sync: the lines reach the disk "
		    "when the system writes them out", file->name);
	} else if (error != 0) {
		if (!file->syncFailing)
			say(file, "%s: cannot sync (%s): its lines may not be on the disk yet; "
			    "tried again every %d s", file->name, std::strerror(error),
			    retryMs / 1000);
		file->syncFailing = true;
	} else if (file->syncFailing) {
		file->syncFailing = false;
		say(file, "%s: synced again", file->name);
	}
}

static void runSyncWorker(SyncWorker *worker)
{
	std::unique_lock<std::mutex> hold(worker->lock);
	for (;;) {
		worker->asked.wait(hold, [worker] { return worker->quit || worker->fd >= 0; });
		if (worker->fd < 0)
			return;
		int fd = worker->fd;
		hold.unlock();
		int error = fdatasync(fd) < 0 ? errno : 0;
		close(fd);
		hold.lock();
		worker->fd = -1;
		worker->error = error;
		worker->done = true;
		worker->asked.notify_all();
	}
}

// Compares what the file holds with what this run wrote: a file cut or
// rewritten from outside is said, one that another program appended to
// gets a line feed after that program's last line if need be.  False when
// the file has lost its last name (deleted, or replaced under it).
static bool catchUpWithFile(OutputFile *file)
{
	struct stat st;
	if (fstat(file->fd, &st) < 0 || st.st_nlink == 0)
		return false;
	if (st.st_size < file->size)
		say(file, "%s: cut from %lld to %lld bytes by another program",
		    file->name, static_cast<long long>(file->size),
		    static_cast<long long>(st.st_size));
	else
		checkLastLine(file, st.st_size);
	bool changed = st.st_size != file->size;
	file->size = st.st_size;
	if (changed) {
		file->lastLine.clear();
		giveLastLineItsEnd(file);
	}
	return true;
}

// An editor that saves in place (O_TRUNC, then its text) leaves a file at
// least as long as before: the last line written is looked for where it
// was written.
static void checkLastLine(OutputFile *file, off_t realSize)
{
	if (!file->readable || file->lastLine.empty())
		return;
	std::string found(file->lastLine.size(), '\0');
	ssize_t n = realSize >= file->lastLineAt + static_cast<off_t>(found.size()) ?
	    pread(file->fd, found.data(), found.size(), file->lastLineAt) : -1;
	if (n == static_cast<ssize_t>(found.size()) && found == file->lastLine)
		return;
	say(file, "%s: rewritten by another program (its last record is no longer "
	    "where it was written); appending after what it holds now", file->name);
	file->lastLine.clear();
}

static bool nameNamesFile(const OutputFile *file)
{
	struct stat named;
	return stat(file->name, &named) == 0 && named.st_dev == file->device &&
	    named.st_ino == file->inode;
}

// Opens the name again in place of the file held, which keeps what it
// got (it is synced first: a file moved away may be all there is of
// them).  False, with the reason, when the name cannot be opened or
// claimed; the file held is then kept.
static bool openNameAgain(OutputFile *file, const char **reason)
{
	int fd = openForWriting(file->name);
	if (fd < 0) {
		*reason = std::strerror(errno);
		return false;
	}
	OutputFile opened = {};
	if (!claimFile(&opened, fd, reason))
		return false;
	retireFile(file);
	file->fd = opened.fd;
	file->regular = opened.regular;
	file->readable = opened.readable;
	file->device = opened.device;
	file->inode = opened.inode;
	file->size = opened.size;
	file->lastLine.clear();
	file->nameLost = false;
	if (file->regular && file->size > 0)
		giveLastLineItsEnd(file);
	if (file->regular)
		syncFolder(file->name);
	file->syncPending = false;
	file->lastSyncMs = monotonicMs();
	return true;
}

// The name could not be opened again: said once; the name is tried again
// every retryMs.
static void loseName(OutputFile *file, const char *reason)
{
	if (!file->nameLost)
		say(file, "%s: no longer names the log (deleted, replaced or moved) and "
		    "cannot be opened again (%s); %s, and the name is tried again every %d s",
		    file->name, reason, heldFileHasName(file) ?
		    "the lines go on to the file it named" : "the lines wait in memory",
		    retryMs / 1000);
	file->nameLost = true;
	file->nextRetryMs = monotonicMs() + retryMs;
}

static bool heldFileHasName(const OutputFile *file)
{
	struct stat st;
	return fstat(file->fd, &st) == 0 && st.st_nlink > 0;
}

// Gives a file whose last line is torn its line feed; false when the file
// cannot be read.  A file open for writing only is read through a
// descriptor of its own, opened again from this one.
static bool giveLastLineItsEnd(OutputFile *file)
{
	if (file->size <= 0)
		return true;
	int reader = file->fd;
	if (!file->readable) {
		char path[32];
		std::snprintf(path, sizeof path, "/proc/self/fd/%d", file->fd);
		reader = open(path, O_RDONLY | O_CLOEXEC);
		if (reader < 0)
			return false;
	}
	char last;
	ssize_t n = pread(reader, &last, 1, file->size - 1);
	if (reader != file->fd)
		close(reader);
	if (n != 1)
		return false;
	int error;
	std::size_t kept;
	if (last != '\n' && writeAll(file, "\n", 1, &error, &kept))
		file->size++;
	return true;
}

// Writes the lines that wait, at one write: to the name opened again if it
// was lost, and never to a file that has lost its last name.
static void writeWaiting(OutputFile *file)
{
	std::int64_t now = monotonicMs();
	const char *reason;
	if (file->nameLost && now >= file->nextRetryMs) {
		if (openNameAgain(file, &reason))
			say(file, "%s: opened again, appending", file->name);
		else
			file->nextRetryMs = now + retryMs;
	}
	if (file->nameLost && !heldFileHasName(file))
		return;
	if (file->regular && !file->nameLost && !catchUpWithFile(file)) {
		if (openNameAgain(file, &reason)) {
			say(file, "%s: no longer names the log (deleted, replaced or moved); "
			    "opened again, appending", file->name);
		} else {
			loseName(file, reason);
			if (!heldFileHasName(file))
				return;
		}
	}
	int error;
	std::size_t kept;
	bool written = writeAll(file, file->waiting.data(), file->waiting.size(), &error, &kept);
	if (file->regular && kept > 0)
		noteWritten(file, kept);
	if (!written) {
		writeFailed(file, error);
		return;
	}
	if (file->writeFailing) {
		file->writeFailing = false;
		say(file, "%s: written again; the lines that waited are in it", file->name);
	}
	if (!file->regular)
		return;
	if (file->lostLines > 0) {
		say(file, "%s: %ld lines were lost while it could not be written",
		    file->name, file->lostLines);
		file->lostLines = 0;
	}
}

// The first kept bytes of the lines that waited are in the file: they
// wait no more, and are synced at once or within syncIntervalMs.
static void noteWritten(OutputFile *file, std::size_t kept)
{
	off_t before = file->size;
	noteLastLine(file, before, kept);
	file->size = before + static_cast<off_t>(kept);
	file->waiting.erase(0, kept);
	if (monotonicMs() - file->lastSyncMs >= syncIntervalMs)
		startSync(file);
	else
		file->syncPending = true;
}

// Writes size bytes at the end of the file.  A regular file that takes
// part of them is cut back to the whole lines it took (*kept bytes; the
// size it had before when none), so that it never holds half a line; a
// FIFO or a device may take part of them, whose rest waits (file->waiting
// loses what was written), and one that takes none now is no failure.
static bool writeAll(OutputFile *file, const char *bytes, std::size_t size, int *error,
                     std::size_t *kept)
{
	bool waitingBytes = bytes == file->waiting.data();
	std::size_t done = 0;
	*kept = 0;
	while (done < size) {
		ssize_t n = write(file->fd, bytes + done, size - done);
		if (n > 0) {
			done += static_cast<std::size_t>(n);
			continue;
		}
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !file->regular) {
			if (waitingBytes)
				file->waiting.erase(0, done);
			return true;
		}
		*error = n < 0 ? errno : EIO;
		if (file->regular) {
			const void *lastEnd = done > 0 ? memrchr(bytes, '\n', done) : nullptr;
			*kept = lastEnd == nullptr ? 0 :
			    static_cast<std::size_t>(static_cast<const char *>(lastEnd) - bytes) + 1;
			if (ftruncate(file->fd, file->size + static_cast<off_t>(*kept)) < 0)
				warn("%s: cannot cut off the line that failed",
				    printable(file->name).c_str());
		} else if (waitingBytes) {
			file->waiting.erase(0, done);
		}
		return false;
	}
	*kept = done;
	if (waitingBytes && !file->regular)
		file->waiting.clear();
	return true;
}

// Keeps the last of the first kept bytes of the waiting lines, just
// written at before, to be looked for there at the next check.
static void noteLastLine(OutputFile *file, off_t before, std::size_t kept)
{
	const std::string &lines = file->waiting;
	std::size_t start = kept >= 2 ? lines.rfind('\n', kept - 2) : std::string::npos;
	start = start == std::string::npos ? 0 : start + 1;
	file->lastLine.assign(lines, start, kept - start);
	file->lastLineAt = before + static_cast<off_t>(start);
}

// A write that failed: said once; the lines wait in memory and are tried
// again every retryMs.  A FIFO whose reader has gone is opened again then.
static void writeFailed(OutputFile *file, int error)
{
	if (!file->writeFailing)
		say(file, "%s: cannot write (%s); its lines wait in memory (up to %zu MiB) "
		    "and are written once it takes them, tried every %d s", file->name,
		    std::strerror(error), maxWaitingBytes >> 20, retryMs / 1000);
	file->writeFailing = true;
	file->nextRetryMs = monotonicMs() + retryMs;
	if (error == EPIPE) {
		const char *reason;
		int fd = openForWriting(file->name);
		OutputFile opened = {};
		if (fd >= 0 && claimFile(&opened, fd, &reason)) {
			if (opened.regular) {
				close(opened.fd);  // another file now: the name is checked for it
			} else {
				close(file->fd);
				file->fd = opened.fd;
				file->nextRetryMs = 0;  // a reader is there: at once
			}
		}
	}
}

static long waitingLineCount(const OutputFile *file)
{
	return static_cast<long>(std::count(file->waiting.begin(), file->waiting.end(), '\n'));
}

static void say(const OutputFile *file, const char *format, ...)
{
	char text[1024];
	std::va_list arguments;
	va_start(arguments, format);
	std::vsnprintf(text, sizeof text, format, arguments);
	va_end(arguments);
	// The name in the text is the operator's: shown as the other messages show it.
	tellOperator(file->screen, "%s", printable(text).c_str());
}
