#include "app/hugepages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

thread_local int HugePageScopes = 0;

constexpr std::size_t LargeBlock = std::size_t(4) << 20;

// One try of the C library's allocator; an alignment beyond malloc's takes
// aligned_alloc, which wants a whole multiple of the alignment.
void* TryAllocate(std::size_t Size, std::size_t Alignment) {
  if (Alignment <= alignof(std::max_align_t)) return std::malloc(Size);
  if (Size > SIZE_MAX - (Alignment - 1)) return nullptr;
  return std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
}

// The standard allocation (the new-handler on failure, std::bad_alloc when
// there is none), with the advice for a large block inside a THugePageScope.
// Every block comes from the C library, so every form of delete below gives
// it back with free.
void* AllocateBlock(std::size_t Size, std::size_t Alignment) {
  if (Size == 0) Size = 1;
  void* Block;
  while ((Block = TryAllocate(Size, Alignment)) == nullptr) {
    const std::new_handler Handler = std::get_new_handler();
    if (!Handler) throw std::bad_alloc();
    Handler();
  }
  if (HugePageScopes > 0 && Size >= LargeBlock) AdviseHugePages(Block, Size);
  return Block;
}

void* AllocateBlockOrNull(std::size_t Size, std::size_t Alignment) noexcept {
  try {
    return AllocateBlock(Size, Alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr std::size_t Plain = alignof(std::max_align_t);

std::size_t Bytes(std::align_val_t Alignment) { return static_cast<std::size_t>(Alignment); }

}  // namespace

THugePageScope::THugePageScope() { ++HugePageScopes; }
THugePageScope::~THugePageScope() { --HugePageScopes; }

// The program's operators new and delete, all of them: a replaced form and
// the library's matching one would hand a block to another allocator.
void* operator new(std::size_t Size) { return AllocateBlock(Size, Plain); }
void* operator new[](std::size_t Size) { return AllocateBlock(Size, Plain); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return AllocateBlockOrNull(Size, Plain); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return AllocateBlockOrNull(Size, Plain); }
void* operator new(std::size_t Size, std::align_val_t Alignment) { return AllocateBlock(Size, Bytes(Alignment)); }
void* operator new[](std::size_t Size, std::align_val_t Alignment) { return AllocateBlock(Size, Bytes(Alignment)); }
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
  return AllocateBlockOrNull(Size, Bytes(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
  return AllocateBlockOrNull(Size, Bytes(Alignment));
}

void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete(void* Block, std::align_val_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::align_val_t) noexcept { std::free(Block); }
void operator delete(void* Block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete[](void* Block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept { std::free(Block); }
