/*
 * Which other processes hold a device open, found the way fuser(1) finds
 * them: through the descriptors listed under /proc.  Only the processes
 * whose descriptors this user may see are found (all of them for root).
 * On a pseudo-terminal, a process that holds its master side as well is
 * the far end of the line (socat, a terminal emulator, a serial-over-IP
 * bridge), which writes what the logger reads, and is not counted.
 */
#ifndef SERIAL_PORT_HOLDERS_H
#define SERIAL_PORT_HOLDERS_H

#include <sys/types.h>

constexpr int maxPortHolders = 16;

struct PortHolder {
	pid_t pid;
	char command[16];  // as /proc/PID/comm gives it, at most 15 characters
};

/*
 * Fills holders with up to capacity processes other than this one that
 * have the character device numbered device open, and returns how many it
 * found.
 */
int findPortHolders(dev_t device, PortHolder *holders, int capacity);

#endif
