#pragma once
// Huge pages for the few large buffers of a big file: where the system lets a
// program ask for them (transparent huge pages "madvise"), a 40 MB buffer then
// costs 20 page faults instead of 10,000, which on a virtual machine is most
// of the time it takes to fill it.
#include <cstddef>

// Asks for huge pages for the whole 2 MB pages inside [Data, Data + Size).
// Only advice: nothing changes where the system does not follow it.
void AdviseHugePages(void* Data, std::size_t Size);

// While one lives, on its thread, every block of 4 MB or more that the
// program allocates with new (those of a component included, which the
// program cannot reach otherwise) is advised so.
class THugePageScope {
public:
  THugePageScope();
  ~THugePageScope();
  THugePageScope(const THugePageScope&) = delete;
  THugePageScope& operator=(const THugePageScope&) = delete;
};
