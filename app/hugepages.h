#pragma once
// Huge pages for the few large buffers of a big file (see core/hugepages.h).
#include "core/hugepages.h"

// While one lives, on its thread, every block of 4 MB or more that the
// program allocates with new (those of a component included, which the
// program cannot reach otherwise) is a mapping of its own on huge pages. For
// that the program replaces every form of operator new and delete
// (hugepages.cpp). Under AddressSanitizer it does not: the sanitizer checks
// each new and delete pair only through the library's operators, and the
// advice is only for speed; a scope then does nothing.
class THugePageScope {
public:
  THugePageScope();
  ~THugePageScope();
  THugePageScope(const THugePageScope&) = delete;
  THugePageScope& operator=(const THugePageScope&) = delete;
};
