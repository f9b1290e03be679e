#include "app/hugepages.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int HugePageScopes = 0;

constexpr std::size_t LargeBlock = std::size_t(4) << 20;

}  // namespace

THugePageScope::THugePageScope() { ++HugePageScopes; }
THugePageScope::~THugePageScope() { --HugePageScopes; }

// The program's operator new: the standard one (malloc, the new-handler on
// failure), and the advice for a large block inside a THugePageScope. The
// standard nothrow, array and deleting forms all come down to these.
void* operator new(std::size_t Size) {
  if (Size == 0) Size = 1;
  void* Block;
  while ((Block = std::malloc(Size)) == nullptr) {
    const std::new_handler Handler = std::get_new_handler();
    if (!Handler) throw std::bad_alloc();
    Handler();
  }
  if (HugePageScopes > 0 && Size >= LargeBlock) AdviseHugePages(Block, Size);
  return Block;
}

void* operator new[](std::size_t Size) { return ::operator new(Size); }
