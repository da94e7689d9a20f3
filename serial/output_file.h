/*
 * The loggers' output file, the record of a run.  It holds whole lines
 * only, each of them once, and reaches the disk within about a second;
 * and nothing that befalls it ends the run, which only a signal ends:
 *
 * - Lines are handed over one by one (queueOutputLine) and written
 *   together, at one write and one check, once the lines of a read have
 *   been handed over (writeOutputLines).  Every line is appended
 *   (O_APPEND), so a note that another program adds (echo NOTE >> log) is
 *   never written over, and a file emptied from outside (: > log) is not
 *   given a hole.  Such a cut is said.
 * - The file is checked at each write and each check of its name: the
 *   bytes of the last line this run wrote must still stand where they were
 *   written.  When another program has rewritten the file (an editor that
 *   saves in place, a truncate and a longer write), that is said, and the
 *   lines go on after what the file holds now.
 * - A write that fails (a full disk, a file size limit, a FIFO whose reader
 *   has left, /dev/full) is cut off a regular file again, back to the
 *   size it had before (an operator's note appended meanwhile stays), and
 *   said once, on the screen and standard error.  Its lines and those after
 *   it wait in memory, up to maxWaitingBytes (more are counted as lost and
 *   said), and are written, in order, as soon as a write is taken again,
 *   tried every retryMs.
 * - Lines are synced (fdatasync) by a thread of their own, so that the
 *   reading of the port is never held up by the disk: a line that comes
 *   more than syncIntervalMs after the last sync is synced at once, later
 *   ones syncIntervalMs after that, so that a power cut loses at most
 *   about a second of lines however fast they come.  The folder is synced
 *   when the file is created or renamed.  A file system that takes no
 *   syncs is said once, and the lines go on unsynced; a sync that fails
 *   otherwise is said once and tried again every retryMs.
 * - The file is watched: when its name no longer names it (deleted,
 *   rewritten by an editor, moved away), that is said and the name is
 *   opened again, appending, so that no line goes to a file that nobody can
 *   find; the file given up is synced by the thread, then closed.  A
 *   deleted or replaced file is noticed at the next write; a
 *   moved one within fileCheckMs.  A name that cannot be opened again (its
 *   folder removed or moved, another logger on it) is said once and tried
 *   every retryMs; meanwhile the lines go on to the file still held when
 *   it has a name somewhere, and wait in memory when it has none.
 *
 * Messages said "on the screen and standard error" go to the screen given
 * to openOutputFile (if any) and, as "program: text", to standard error.
 * Only regular files are synced, cut back and watched; a FIFO or a device
 * is written as it is, never waited for.
 */
#ifndef SERIAL_OUTPUT_FILE_H
#define SERIAL_OUTPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct Screen;
struct SyncWorker;

constexpr int syncIntervalMs = 1000;  // the longest a line waits for the disk
constexpr int fileCheckMs = 2000;     // how often the name is checked
constexpr int retryMs = 3000;         // how often a failed file is tried again
constexpr std::size_t maxWaitingBytes = 16u << 20;  // lines kept in memory

struct OutputFile {
	int fd;
	const char *name;
	bool regular;          // a regular file: synced, cut back, watched
	bool readable;         // open for reading too: its lines can be checked
	off_t size;            // the file's length after the last line written
	dev_t device;          // the file that name named when it was opened
	ino_t inode;
	bool syncPending;      // lines written since the last sync
	bool cannotSync;       // the file system takes no syncs: said, and not tried again
	bool syncFailing;      // a sync failed: said, tried again
	std::int64_t lastSyncMs;   // monotonic milliseconds of the last sync asked
	std::int64_t nextCheckMs;  // when the name is checked next
	Screen *screen;        // where messages are shown besides stderr; may be nullptr

	std::string waiting;   // lines not yet written, each with its newline
	long lostLines;        // refused since the memory for waiting lines was full
	bool writeFailing;     // a write failed: said; tried again at nextRetryMs
	bool nameLost;         // name no longer names fd and could not be opened again
	std::int64_t nextRetryMs;
	std::string lastLine;  // the last line written, with its newline
	off_t lastLineAt;      // where it was written
	SyncWorker *syncer;    // the thread that syncs, once started
	int retiredFd;         // a file given up for another, waiting for its last sync
};

/*
 * Opens the output file for writing, creating it if need be, and claims it
 * for the run: a regular file gets an exclusive lock, so that a second
 * logger on the same file is refused instead of writing over this one's
 * lines.  Only once the claim holds is an earlier log set aside: unless
 * append is set, a regular file that holds anything is renamed to a
 * backup name beside it, NAME.~N~ with N one more than the highest such
 * number there (as GNU cp and mv name numbered backups), which is said on
 * the screen, and a new, empty file takes its name.  A name that is a
 * symbolic link is followed: its target is backed up beside the target,
 * and the new file made where the link points.  A backup number too large
 * to count on refuses the start, naming it.  A folder that refuses the
 * backup (no room for another name, a read-only folder around a writable
 * file) leaves the log where it is: the lines are appended to it, and that
 * is said.  With append every line goes after what the file holds; a file
 * that does not end in a line feed (its last line torn, say by a power
 * cut), or whose last byte cannot be read, gets one first, so that the
 * first new line stands on its own (a file that may be written but not
 * read is said).  So a start that is refused leaves an existing file as it
 * was; the caller opens the file after every other start-up step that can
 * fail.  A FIFO that no program reads yet is waited for, after "NAME:
 * waiting for a reader" on standard error; a stop signal ends the wait
 * (or the search for a backup name), and then the result is false (the
 * file is not open).  Otherwise the result is true.
 * Failure: "Cannot open output file %s for write.\n" with name, then the
 * name and the reason.
 */
bool openOutputFile(OutputFile *file, const char *name, bool append,
                    Screen *screen);

/* Hands line over, to be written with its newline by writeOutputLines. */
void queueOutputLine(OutputFile *file, const char *line);

/* Writes the lines handed over, when the file takes them (see above). */
void writeOutputLines(OutputFile *file);

/*
 * Milliseconds until tendOutputFile has something to do (0: now), or -1
 * when it never will.
 */
int outputFileDueInMs(const OutputFile *file);

/*
 * Syncs the lines that wait for it, checks the name, and tries a failed
 * file again, when due.
 */
void tendOutputFile(OutputFile *file);

/*
 * Writes what waits (trying once more), syncs and closes the file.  Lines
 * that never reached it are said, "NAME: N lines never written"; the
 * result is then false, as it is when the close fails.
 */
bool closeOutputFile(OutputFile *file);

/* The monotonic clock in milliseconds, as the file's times are kept. */
std::int64_t monotonicMs();

#endif
