#include "tests/support/AllocationCount.h"

#include <cstdlib>
#include <new>

#ifdef VEMOSSS_SANITIZED

std::optional<std::size_t> CountAllocations(const std::function<void()>&) {
    return std::nullopt;
}

#else

namespace {
thread_local bool counting = false;
thread_local std::size_t counted = 0;
} // namespace

// The replaceable global forms; the array and nothrow forms reach these through the library's defaults.
void* operator new(std::size_t size) {
    if (counting) ++counted;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

std::optional<std::size_t> CountAllocations(const std::function<void()>& body) {
    counted = 0;
    counting = true;
    body();
    counting = false;
    return counted;
}

#endif
