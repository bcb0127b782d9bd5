// Counts what a piece of code takes from the heap, for paths that must take nothing once warmed up.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

// The operator-new allocations that `body` makes on this thread; nullopt in sanitizer builds, which keep
// their own allocator.
std::optional<std::size_t> CountAllocations(const std::function<void()>& body);
