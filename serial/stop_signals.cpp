#include "serial/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

static volatile std::sig_atomic_t caughtSignal = 0;
static volatile std::sig_atomic_t continued = 0;
static bool heldOutsideWaits = false;  // the stop signals blocked but in waits
static sigset_t waitMask;               // the mask of the waits: theirs let in

static constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

static void noteSignal(int signal)
{
	caughtSignal = signal;
}

static void noteContinued(int)
{
	continued = 1;
}

static sigset_t stopSignalSet()
{
	sigset_t set;
	sigemptyset(&set);
	for (int signal : stopSignals)
		sigaddset(&set, signal);
	return set;
}

void catchStopSignals()
{
	struct sigaction action = {};
	action.sa_handler = noteSignal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR
	for (int signal : stopSignals)
		sigaction(signal, &action, nullptr);
	struct sigaction onContinue = {};
	onContinue.sa_handler = noteContinued;
	sigemptyset(&onContinue.sa_mask);
	onContinue.sa_flags = 0;  // a wait that the stop held returns at once
	sigaction(SIGCONT, &onContinue, nullptr);
	sigset_t stops = stopSignalSet();
	sigprocmask(SIG_BLOCK, &stops, &waitMask);
	for (int signal : stopSignals)
		sigdelset(&waitMask, signal);
	heldOutsideWaits = true;
}

bool continuedSinceAsked()
{
	if (continued == 0)
		return false;
	continued = 0;
	return true;
}

int stopSignal()
{
	return caughtSignal;
}

int waitForEvents(pollfd *fds, nfds_t count, int timeoutMs)
{
	timespec timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
	timespec *limit = timeoutMs < 0 ? nullptr : &timeout;
	// Held off outside the waits since catchStopSignals: ppoll lets them
	// in for the wait alone, so none can come between the test of the
	// flag and the wait.
	if (heldOutsideWaits) {
		if (caughtSignal != 0) {
			errno = EINTR;
			return -1;
		}
		return ppoll(fds, count, limit, &waitMask);
	}
	sigset_t stops = stopSignalSet(), during;
	sigprocmask(SIG_BLOCK, &stops, &during);
	int result = -1;
	int error = EINTR;
	if (caughtSignal == 0) {
		result = ppoll(fds, count, limit, &during);
		error = errno;
	}
	sigprocmask(SIG_SETMASK, &during, nullptr);
	errno = error;
	return result;
}

void endBySignal(int signal)
{
	std::signal(signal, SIG_DFL);
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, signal);
	sigprocmask(SIG_UNBLOCK, &set, nullptr);
	std::raise(signal);
	std::_Exit(128 + signal);  // not reached: the default action ends the process
}
