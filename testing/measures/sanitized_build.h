#pragma once

namespace test_support {

// Whether this build runs under AddressSanitizer, which checks every memory access: a test that
// bounds a load's time allows it several times the time the program as shipped takes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizedBuild = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace test_support
