#include "serial/port_holders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

static bool holdsDevice(int processDir, dev_t device);
static long pseudoTerminalIndex(dev_t device);
static long masterIndex(int fdDir, const char *fd);
static void readCommand(int processDir, char *command, std::size_t size);

int findPortHolders(dev_t device, PortHolder *holders, int capacity)
{
	DIR *proc = opendir("/proc");
	if (proc == nullptr)
		return 0;
	pid_t self = getpid();
	int found = 0;
	while (found < capacity) {
		dirent *entry = readdir(proc);
		if (entry == nullptr)
			break;
		char *end;
		long pid = std::strtol(entry->d_name, &end, 10);
		if (*end != '\0' || pid <= 0 || pid == self)
			continue;
		int processDir = openat(dirfd(proc), entry->d_name,
		    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (processDir < 0)
			continue;  // ended since the listing
		if (holdsDevice(processDir, device)) {
			holders[found].pid = static_cast<pid_t>(pid);
			readCommand(processDir, holders[found].command,
			    sizeof holders[found].command);
			found++;
		}
		close(processDir);
	}
	closedir(proc);
	return found;
}

// Whether the process holds the device, and not as the far end of a
// pseudo-terminal.  Only descriptors that name a file under /dev are
// looked at further, so that the check never waits on a file of a slow or
// hung file system.
static bool holdsDevice(int processDir, dev_t device)
{
	int fdDir = openat(processDir, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fdDir < 0)
		return false;  // another user's process, or ended
	DIR *fds = fdopendir(fdDir);
	if (fds == nullptr) {
		close(fdDir);
		return false;
	}
	const long index = pseudoTerminalIndex(device);
	bool holds = false, holdsMaster = false;
	while (!holdsMaster) {
		dirent *entry = readdir(fds);
		if (entry == nullptr)
			break;
		char target[16];
		ssize_t n = readlinkat(fdDir, entry->d_name, target, sizeof target);
		if (n < 5 || std::memcmp(target, "/dev/", 5) != 0)
			continue;
		struct stat st;
		if (fstatat(fdDir, entry->d_name, &st, 0) != 0 || !S_ISCHR(st.st_mode))
			continue;
		if (st.st_rdev == device)
			holds = true;
		else if (index >= 0 && masterIndex(fdDir, entry->d_name) == index)
			holdsMaster = true;
		if (holds && index < 0)
			break;
	}
	closedir(fds);
	return holds && !holdsMaster;
}

// The number N of a pseudo-terminal's slave /dev/pts/N, or -1 for any
// other device.
static long pseudoTerminalIndex(dev_t device)
{
	constexpr unsigned ptySlaveMajor = 136;  // Linux's devices.txt
	return major(device) == ptySlaveMajor ? static_cast<long>(minor(device)) : -1;
}

// The number of the pseudo-terminal whose master side descriptor fd of a
// process is, from the tty-index line of its fdinfo; -1 for any other.
static long masterIndex(int fdDir, const char *fd)
{
	char link[16];
	ssize_t n = readlinkat(fdDir, fd, link, sizeof link - 1);
	if (n <= 0)
		return -1;
	link[n] = '\0';
	if (std::strcmp(link, "/dev/ptmx") != 0 && std::strcmp(link, "/dev/pts/ptmx") != 0)
		return -1;
	char path[sizeof "../fdinfo/" + sizeof(dirent::d_name)];
	std::snprintf(path, sizeof path, "../fdinfo/%s", fd);
	int info = openat(fdDir, path, O_RDONLY | O_CLOEXEC);
	if (info < 0)
		return -1;
	char text[512];
	ssize_t length = read(info, text, sizeof text - 1);
	close(info);
	if (length <= 0)
		return -1;
	text[length] = '\0';
	const char *line = std::strstr(text, "tty-index:");
	return line != nullptr ? std::strtol(line + 10, nullptr, 10) : -1;
}

static void readCommand(int processDir, char *command, std::size_t size)
{
	std::strcpy(command, "?");
	int fd = openat(processDir, "comm", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return;
	ssize_t n = read(fd, command, size - 1);
	close(fd);
	if (n <= 0) {
		std::strcpy(command, "?");
		return;
	}
	command[n] = '\0';
	command[std::strcspn(command, "\n")] = '\0';
}
