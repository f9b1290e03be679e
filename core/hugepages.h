#pragma once
// Large blocks on huge pages. On a virtual machine, touching a fresh block of
// a hundred megabytes page by page costs several times what filling it does;
// where the system lets a program ask for huge pages (transparent huge pages
// "madvise"), a block advised so costs one page fault per 2 MB instead of 512.
// Everything here is only advice: without huge pages the blocks serve as well.
//
// The advice sticks to the memory, not to the block: given to a range of the
// C library's heap, it would stay there for the small blocks that malloc
// hands out once the large one is freed. So each block here is a mapping of
// its own, which goes when the block goes.
#include <cstddef>
#include <string_view>

constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// A block of Size bytes, aligned to a huge page, in a mapping of its own
// advised onto huge pages; left unfilled (it reads as zeros). Give it back
// with FreeHugePages. Null when it cannot be had.
void* AllocateOnHugePages(std::size_t Size);

// Gives back a block of AllocateOnHugePages; nothing for null.
void FreeHugePages(void* Block);

// Bytes in a block of AllocateOnHugePages: room for Capacity() bytes, the
// first Size() of them in use. Moves, never copies.
class THugePageBuffer {
public:
  THugePageBuffer() = default;
  // Room for Capacity bytes, none in use; std::bad_alloc when it cannot be
  // had.
  explicit THugePageBuffer(std::size_t Capacity);
  THugePageBuffer(THugePageBuffer&& Other) noexcept;
  THugePageBuffer& operator=(THugePageBuffer&& Other) noexcept;
  ~THugePageBuffer();

  char* Data() { return FData; }
  std::size_t Size() const { return FSize; }
  std::size_t Capacity() const { return FCapacity; }
  // Size at most Capacity().
  void SetSize(std::size_t Size) { FSize = Size; }
  // Room for Capacity bytes (at least Size()) in a new block, the bytes in
  // use copied over.
  void Reallocate(std::size_t Capacity);
  std::string_view View() const { return {FData, FSize}; }

private:
  char* FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};
