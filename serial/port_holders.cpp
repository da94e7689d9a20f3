#include "port_holders.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static bool holdsDevice(int processDir, dev_t device);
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

// Only descriptors that name a file under /dev are looked at further, so
// that the check never waits on a file of a slow or hung file system.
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
	bool holds = false;
	while (!holds) {
		dirent *entry = readdir(fds);
		if (entry == nullptr)
			break;
		char target[16];
		ssize_t n = readlinkat(fdDir, entry->d_name, target, sizeof target);
		if (n < 5 || std::memcmp(target, "/dev/", 5) != 0)
			continue;
		struct stat st;
		holds = fstatat(fdDir, entry->d_name, &st, 0) == 0 &&
		    S_ISCHR(st.st_mode) && st.st_rdev == device;
	}
	closedir(fds);
	return holds;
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
