// SIGTERM, SIGINT and SIGHUP: caught once, seen by the event loop and by every wait that blocks it.
#pragma once

#include <chrono>
#include <csignal>

namespace platform {

// The signals that ask the program to end: a launcher's or the session's SIGTERM, Ctrl+C, and the SIGHUP
// of a terminal that closes or a session that ends.
inline constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// From here on those signals are caught: each one leaves a byte in a pipe that the event loop watches.
void CatchTermination();

// The pipe's reading end, -1 before CatchTermination.
int TerminationFd();

// Whether a signal has come and has not been taken yet.
bool TerminationPending();

// Waits up to `timeout` for a signal (or until one is pending); true when one is.
[[nodiscard]] bool WaitForTermination(std::chrono::milliseconds timeout);

// Takes the signals that have come: true when there was one.
[[nodiscard]] bool TakeTermination();

// A signal that the program has not acted on within `grace` ends it the system's way, whatever it is
// busy with.
void EndLateAfterTermination(std::chrono::milliseconds grace);

} // namespace platform
