#include "stop_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

static volatile std::sig_atomic_t caughtSignal = 0;
static volatile std::sig_atomic_t continued = 0;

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
	// The signals are held off between the test of the flag and the
	// wait, and ppoll lets them in for the wait alone.
	sigset_t stops = stopSignalSet(), during;
	sigprocmask(SIG_BLOCK, &stops, &during);
	int result = -1;
	int error = EINTR;
	if (caughtSignal == 0) {
		timespec timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
		result = ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, &during);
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
