/*
 * The loggers' output file, the record of a run.  It holds whole lines
 * only, each of them once, and reaches the disk within about a second:
 *
 * - Every line is appended (O_APPEND), so a note that another program
 *   adds (echo NOTE >> log) is never written over, and a file emptied
 *   from outside (: > log) is not given a hole.  Such a cut is said.
 * - A line whose write fails is cut off again, back to the size that the
 *   file really had before it (an operator's note appended meanwhile
 *   stays), so that a full disk leaves the lines before it and nothing of
 *   the one that failed.
 * - A line that comes more than syncIntervalMs after the last sync is
 *   synced at once (fdatasync); later ones are synced syncIntervalMs
 *   after that, by tendOutputFile, so that a power cut loses at most
 *   about a second of lines however fast they come.  The folder is synced
 *   when the file is created or renamed.  A file system that takes no
 *   syncs is said once, and the lines go on unsynced.
 * - The file is watched: when its name no longer names it (deleted,
 *   rewritten by an editor, moved away), that is said on the screen and
 *   on standard error and the name is opened again, appending, so that no
 *   line goes to a file that nobody can find.  A deleted or replaced file
 *   is noticed at the next line; a moved one within fileCheckMs.
 *
 * Messages said "on the screen and standard error" go to the screen given
 * to openOutputFile (if any) and, as "program: text", to standard error.
 * Only regular files are synced, cut back and watched; a FIFO or a device
 * is written as it is.
 */
#ifndef SERIAL_OUTPUT_FILE_H
#define SERIAL_OUTPUT_FILE_H

#include <cstdint>
#include <sys/types.h>

struct Screen;

constexpr int syncIntervalMs = 1000;  // the longest a line waits for the disk
constexpr int fileCheckMs = 2000;     // how often the name is checked

struct OutputFile {
	int fd;
	const char *name;
	bool regular;          // a regular file: synced, cut back, watched
	off_t size;            // the file's length after the last line written
	dev_t device;          // the file that name named when it was opened
	ino_t inode;
	bool syncPending;      // lines written since the last sync
	bool cannotSync;       // the file system takes no syncs: said, and not tried again
	std::int64_t lastSyncMs;   // monotonic milliseconds of the last sync
	std::int64_t nextCheckMs;  // when the name is checked next
	Screen *screen;        // where messages are shown besides stderr; may be nullptr
};

/*
 * Opens the output file for writing, creating it if need be, and claims it
 * for the run: a regular file gets an exclusive lock, so that a second
 * logger on the same file is refused instead of writing over this one's
 * lines.  Only once the claim holds is an earlier log set aside: unless
 * append is set, a regular file that holds anything is renamed to a
 * backup name beside it, NAME.~N~ with N one more than the highest such
 * number there (as GNU cp and mv name numbered backups), which is said on
 * the screen, and a new, empty file takes its name.  With append every
 * line goes after what the file holds; a file that does not end in a line
 * feed (its last line torn, say by a power cut) gets one first, so that
 * the first new line stands on its own.  A file that may be written but
 * not read cannot be looked at for that: it is said on the screen, and the
 * lines are appended to it as it stands.  So a start that is refused
 * leaves an existing file as it was; the caller opens the file after
 * every other start-up step that can fail.
 * A FIFO that no program reads yet is waited for, after "NAME: waiting for
 * a reader" on standard error; a stop signal ends the wait, and then the
 * result is false (the file is not open).  Otherwise the result is true.
 * Failure: "Cannot open output file %s for write.\n" with name, then the
 * name and the reason.
 */
bool openOutputFile(OutputFile *file, const char *name, bool append,
                    Screen *screen);

/*
 * Writes line and a newline to the end of file, at once, and syncs it or
 * leaves the sync to tendOutputFile (see above).  False when a stop signal
 * interrupted a write that waited (a FIFO whose reader does not read): the
 * line is not in the file.
 * Failure: the line is cut off a regular file again, then "Cannot write
 * output file %s.\n" with the name, then the name and the reason.  A sync
 * that fails is a failure too.
 */
bool writeOutputLine(OutputFile *file, const char *line);

/*
 * Milliseconds until tendOutputFile has something to do (0: now), or -1
 * when it never will (not a regular file).
 */
int outputFileDueInMs(const OutputFile *file);

/* Syncs the lines that wait for it and checks the name, when due. */
void tendOutputFile(OutputFile *file);

/* Syncs and closes the file.  Failure: as for writeOutputLine. */
void closeOutputFile(OutputFile *file);

/* The monotonic clock in milliseconds, as the file's times are kept. */
std::int64_t monotonicMs();

#endif
