#pragma once
// Whether this build runs under AddressSanitizer or ThreadSanitizer: some ten times slower, so
// that a search bound by wall-clock time finds far less in it than it does in the tests'
// usual build. Tests whose answer rests on such a search check less there, and say so.
namespace spin::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace spin::test
