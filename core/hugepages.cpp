#include "core/hugepages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

void AdviseHugePages(void* Data, std::size_t Size) {
  const auto Start = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t First = (Start + HugePageSize - 1) & ~(HugePageSize - 1);
  const std::uintptr_t Last = (Start + Size) & ~(HugePageSize - 1);
  if (Last > First) ::madvise(reinterpret_cast<void*>(First), Last - First, MADV_HUGEPAGE);
}

void* AllocateOnHugePages(std::size_t Size) {
  if (Size == 0 || Size > SIZE_MAX - HugePageSize) return nullptr;
  const std::size_t Bytes = (Size + HugePageSize - 1) / HugePageSize * HugePageSize;
  void* Block = std::aligned_alloc(HugePageSize, Bytes);
  if (Block) AdviseHugePages(Block, Bytes);
  return Block;
}
