// SIGTERM, SIGINT and SIGHUP: caught once, seen by the event loop and by every wait that blocks it.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>

namespace platform {

// The signals that ask the program to end: a launcher's or the session's SIGTERM, Ctrl+C, and the SIGHUP
// of a terminal that closes or a session that ends.
inline constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// From here on those signals are caught: each one leaves a byte in a pipe that the event loop watches. One
// that was ignored when the program started (nohup's SIGHUP) stays ignored.
void CatchTermination();

// From here on a write to a pipe whose reader has gone (standard error into a pager or a launcher's log
// that has ended) fails instead of ending the program. A program started from here gets the system's way
// back (ResetForChild).
void IgnoreBrokenPipes();

// In a child between fork and exec (safe there): the signals above and a broken pipe act the system's way
// again, and no signal is blocked.
void ResetForChild();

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

// What that late end says first (the saver's exit, logged), run on the deadline's own thread: it must read
// nothing that the program's thread may be changing. Replaces the words set before; empty for none.
void SetLastWords(std::function<void()> words);

// True for the first caller only: the program's thread as it acts on a signal, or the late end. The other
// leaves the ending, and what it says, to that one.
[[nodiscard]] bool ClaimEnding();

} // namespace platform
