#include "core/hugepages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The page in front of each block, its mapping's first, holds the mapping's
// length for FreeHugePages; the block itself stays untouched until its user
// fills it.
std::size_t HeadBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::uintptr_t RoundUp(std::uintptr_t Value, std::size_t Unit) { return (Value + Unit - 1) / Unit * Unit; }

void Unmap(std::uintptr_t Start, std::uintptr_t End) {
  if (End > Start) ::munmap(reinterpret_cast<void*>(Start), End - Start);
}

}  // namespace

void* AllocateOnHugePages(std::size_t Size) {
  const std::size_t Head = HeadBytes();
  if (Size == 0 || Size > SIZE_MAX - 2 * HugePageSize - Head) return nullptr;
  const std::size_t Bytes = RoundUp(Size, HugePageSize);
  // Mapped with a huge page to spare, whose ends are then given back: the
  // block starts on a huge page, its head page just before it.
  const std::size_t Reserved = Head + Bytes + HugePageSize;
  void* Mapped = ::mmap(nullptr, Reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) return nullptr;
  const auto First = reinterpret_cast<std::uintptr_t>(Mapped);
  const std::uintptr_t Block = RoundUp(First + Head, HugePageSize);
  const std::uintptr_t Start = Block - Head, End = Block + Bytes;
  Unmap(First, Start);
  Unmap(End, First + Reserved);
  ::madvise(reinterpret_cast<void*>(Block), Bytes, MADV_HUGEPAGE);
  *reinterpret_cast<std::size_t*>(Start) = End - Start;
  return reinterpret_cast<void*>(Block);
}

void FreeHugePages(void* Block) {
  if (!Block) return;
  const std::uintptr_t Start = reinterpret_cast<std::uintptr_t>(Block) - HeadBytes();
  Unmap(Start, Start + *reinterpret_cast<const std::size_t*>(Start));
}

THugePageBuffer::THugePageBuffer(std::size_t Capacity) : FCapacity(Capacity) {
  if (Capacity == 0) return;
  FData = static_cast<char*>(AllocateOnHugePages(Capacity));
  if (!FData) throw std::bad_alloc();
}

THugePageBuffer::THugePageBuffer(THugePageBuffer&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)) {}

THugePageBuffer& THugePageBuffer::operator=(THugePageBuffer&& Other) noexcept {
  THugePageBuffer Taken(std::move(Other));
  std::swap(FData, Taken.FData);
  std::swap(FSize, Taken.FSize);
  std::swap(FCapacity, Taken.FCapacity);
  return *this;
}

THugePageBuffer::~THugePageBuffer() { FreeHugePages(FData); }

void THugePageBuffer::Reallocate(std::size_t Capacity) {
  THugePageBuffer Larger(Capacity);
  if (FSize > 0) std::memcpy(Larger.FData, FData, FSize);
  Larger.FSize = FSize;
  *this = std::move(Larger);
}
