// Preloaded into the program under test: counts its heap allocations and, on SIGUSR1, writes the count so
// far to the file named by $VEMOSSS_ALLOCATION_COUNT. The handler keeps to what a signal handler may call.
#include <atomic>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
char* getenv(const char* name) noexcept;
}

namespace {

std::atomic<unsigned long> allocations{0};
const char* countFile = nullptr;

void Report(int) {
    if (!countFile) return;
    char digits[24];
    int n = 0;
    unsigned long v = allocations.load(std::memory_order_relaxed);
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < static_cast<int>(sizeof digits));
    const int fd = ::open(countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written =
        ::write(fd, digits + sizeof digits - n, static_cast<std::size_t>(n));
    ::close(fd);
}

__attribute__((constructor)) void Install() {
    countFile = getenv("VEMOSSS_ALLOCATION_COUNT");
    struct sigaction action {};
    action.sa_handler = Report;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
