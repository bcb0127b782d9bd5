#include "platform/process/Termination.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// A signal handler carries no context: what it reaches lives here, one for the process as the signals are.
int pipeFds[2] = {-1, -1};
std::atomic<int> lastSignal{0};
std::atomic<bool> deadlineArmed{false};
sem_t deadlineStart;
std::atomic<bool> endingClaimed{false};
std::mutex lastWordsMutex;
std::function<void()> lastWords;

void OnSignal(int sig) {
    int saved = errno;
    lastSignal.store(sig);
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
    if (deadlineArmed.load()) ::sem_post(&deadlineStart);
    errno = saved;
}

void RunDeadline(std::chrono::milliseconds grace) {
    // The signals go to the threads that act on them, never to this one.
    sigset_t caught;
    sigemptyset(&caught);
    for (int sig : kTerminationSignals) sigaddset(&caught, sig);
    pthread_sigmask(SIG_BLOCK, &caught, nullptr);
    while (::sem_wait(&deadlineStart) != 0) {
    }
    std::this_thread::sleep_for(grace); // resumes after interruptions
    if (ClaimEnding()) {
        std::function<void()> words;
        {
            const std::lock_guard<std::mutex> held(lastWordsMutex);
            words = lastWords;
        }
        if (words) words();
    }
    int sig = lastSignal.load();
    std::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
    ::_exit(128 + sig);
}

} // namespace

void CatchTermination() {
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kTerminationSignals) {
        // One that whoever started the program ignores stays ignored: nohup's SIGHUP, a shell's SIGINT for a
        // job in the background.
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void IgnoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void ResetForChild() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig : kTerminationSignals) ::sigaction(sig, &byDefault, nullptr);
    // An ignored signal stays ignored across exec.
    ::sigaction(SIGPIPE, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

int TerminationFd() {
    return pipeFds[0];
}

bool TerminationPending() {
    return WaitForTermination(std::chrono::milliseconds(0));
}

bool WaitForTermination(std::chrono::milliseconds timeout) {
    if (pipeFds[0] < 0) {
        if (timeout.count() > 0) std::this_thread::sleep_for(timeout);
        return false;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    return ready > 0 && (p.revents & POLLIN);
}

bool TakeTermination() {
    if (pipeFds[0] < 0) return false;
    bool taken = false;
    char buffer[16];
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) taken = true;
    return taken;
}

void EndLateAfterTermination(std::chrono::milliseconds grace) {
    CatchTermination();
    if (deadlineArmed.load() || ::sem_init(&deadlineStart, 0, 0) != 0) return;
    std::thread(RunDeadline, grace).detach();
    deadlineArmed.store(true);
    // A signal that came before the deadline was armed counts from now.
    if (TerminationPending()) ::sem_post(&deadlineStart);
}

void SetLastWords(std::function<void()> words) {
    const std::lock_guard<std::mutex> held(lastWordsMutex);
    lastWords = std::move(words);
}

bool ClaimEnding() {
    return !endingClaimed.exchange(true);
}

} // namespace platform
