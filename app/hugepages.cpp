#include "app/hugepages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>

#include "core/addresssanitizer.h"

// Under AddressSanitizer the library's operators stay (see hugepages.h).
#if ONDAVIS_ADDRESS_SANITIZER

THugePageScope::THugePageScope() = default;
THugePageScope::~THugePageScope() = default;

#else

namespace {

thread_local int HugePageScopes = 0;

constexpr std::size_t LargeBlock = std::size_t(4) << 20;

// The blocks that operator new took from AllocateOnHugePages, for delete to
// tell them from the C library's. A scope makes few (the editing
// component's text and line index, and the blocks they grow into); with the
// table full, a large block comes from the C library, unadvised.
std::mutex MappedLock;
void* Mapped[64] = {};

void* AllocateMapped(std::size_t Size) {
  const std::lock_guard Lock(MappedLock);
  void** const Slot = std::find(std::begin(Mapped), std::end(Mapped), nullptr);
  if (Slot == std::end(Mapped)) return nullptr;
  *Slot = AllocateOnHugePages(Size);
  return *Slot;
}

// Whether Block came from AllocateMapped; if so it is forgotten. Those
// blocks start on a huge page, which spares every other delete the lock.
bool ForgetMapped(void* Block) {
  if (!Block || reinterpret_cast<std::uintptr_t>(Block) % HugePageSize != 0) return false;
  const std::lock_guard Lock(MappedLock);
  void** const Slot = std::find(std::begin(Mapped), std::end(Mapped), Block);
  if (Slot == std::end(Mapped)) return false;
  *Slot = nullptr;
  return true;
}

// One try of the C library's allocator; an alignment beyond malloc's takes
// aligned_alloc, which wants a whole multiple of the alignment.
void* TryAllocate(std::size_t Size, std::size_t Alignment) {
  if (Alignment <= alignof(std::max_align_t)) return std::malloc(Size);
  if (Size > SIZE_MAX - (Alignment - 1)) return nullptr;
  return std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
}

// The standard allocation (the new-handler on failure, std::bad_alloc when
// there is none). A large block inside a THugePageScope is a mapping of its
// own on huge pages, any other block comes from the C library.
void* AllocateBlock(std::size_t Size, std::size_t Alignment) {
  if (Size == 0) Size = 1;
  if (HugePageScopes > 0 && Size >= LargeBlock && Alignment <= HugePageSize) {
    if (void* Block = AllocateMapped(Size)) return Block;
  }
  void* Block;
  while ((Block = TryAllocate(Size, Alignment)) == nullptr) {
    const std::new_handler Handler = std::get_new_handler();
    if (!Handler) throw std::bad_alloc();
    Handler();
  }
  return Block;
}

void* AllocateBlockOrNull(std::size_t Size, std::size_t Alignment) noexcept {
  try {
    return AllocateBlock(Size, Alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Every form of delete: a block goes back to where AllocateBlock took it.
void FreeBlock(void* Block) noexcept {
  if (ForgetMapped(Block)) FreeHugePages(Block);
  else std::free(Block);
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

void operator delete(void* Block) noexcept { FreeBlock(Block); }
void operator delete[](void* Block) noexcept { FreeBlock(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { FreeBlock(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { FreeBlock(Block); }
void operator delete(void* Block, std::size_t) noexcept { FreeBlock(Block); }
void operator delete[](void* Block, std::size_t) noexcept { FreeBlock(Block); }
void operator delete(void* Block, std::align_val_t) noexcept { FreeBlock(Block); }
void operator delete[](void* Block, std::align_val_t) noexcept { FreeBlock(Block); }
void operator delete(void* Block, std::align_val_t, const std::nothrow_t&) noexcept { FreeBlock(Block); }
void operator delete[](void* Block, std::align_val_t, const std::nothrow_t&) noexcept { FreeBlock(Block); }
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept { FreeBlock(Block); }
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept { FreeBlock(Block); }

#endif
