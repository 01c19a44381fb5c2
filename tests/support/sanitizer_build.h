#pragma once
// Whether the program was built with AddressSanitizer (the sanitizer build of test.sh), for the
// few tests whose bounds must allow for its cost or its quarantine of freed memory.

namespace vexlo::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

// The release build's bound, or the AddressSanitizer build's where its checks cost more.
template <typename T>
constexpr T ForBuild(T release, T sanitized) {
  return kAddressSanitized ? sanitized : release;
}

}  // namespace vexlo::test
