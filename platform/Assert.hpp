#pragma once
// SPIN_ASSERT(condition, "message"): a mistake in the code, caught where it happens.
//
//   build                                  a false condition
//   Debug, or sanitizers (SPIN_ASSERTS=1)  writes the place, the message and the condition
//                                          to standard error, then aborts
//   release (NDEBUG)                       costs nothing: neither is evaluated, though both
//                                          still compile, so they cannot rot
//
// For programmer mistakes only: an index past the end of a list the code owns, a state that
// cannot happen, a call made where the interface forbids it. Bad data (a stage file, a save,
// a request) is never asserted; it is logged and falls back. The message is a string literal.
//
// A file may choose for itself by defining SPIN_ASSERTS to 1 or 0 before its first include.
#include <cstdio>
#include <cstdlib>

#ifndef SPIN_ASSERTS
#ifdef NDEBUG
#define SPIN_ASSERTS 0
#else
#define SPIN_ASSERTS 1
#endif
#endif

namespace spin::detail {

[[noreturn]] inline void assertFailed(const char* message, const char* condition, const char* file,
                                      int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace spin::detail

#if SPIN_ASSERTS
#define SPIN_ASSERT(condition, message) \
    (static_cast<bool>(condition)       \
         ? void(0)                      \
         : ::spin::detail::assertFailed("" message, #condition, __FILE__, __LINE__))
#else
#define SPIN_ASSERT(condition, message) ((void)sizeof(static_cast<bool>(condition)), (void)sizeof("" message))
#endif
