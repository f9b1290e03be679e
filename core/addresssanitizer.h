#pragma once
// ONDAVIS_ADDRESS_SANITIZER: 1 when this translation unit is built with
// AddressSanitizer, however it was turned on; gcc says so by a macro of its
// own, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ONDAVIS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDAVIS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ONDAVIS_ADDRESS_SANITIZER
#define ONDAVIS_ADDRESS_SANITIZER 0
#endif
