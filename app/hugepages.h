#pragma once
// Huge pages for the few large buffers of a big file (see core/hugepages.h).
#include "core/hugepages.h"

// While one lives, on its thread, every block of 4 MB or more that the
// program allocates with new (those of a component included, which the
// program cannot reach otherwise) is advised so. For that the program
// replaces every form of operator new and delete (hugepages.cpp): all of
// them allocate with malloc or aligned_alloc and give back with free.
class THugePageScope {
public:
  THugePageScope();
  ~THugePageScope();
  THugePageScope(const THugePageScope&) = delete;
  THugePageScope& operator=(const THugePageScope&) = delete;
};
