#pragma once
// Large blocks on huge pages. On a virtual machine, touching a fresh block of
// a hundred megabytes page by page costs several times what filling it does;
// where the system lets a program ask for huge pages (transparent huge pages
// "madvise"), a block advised so costs one page fault per 2 MB instead of 512.
// Everything here is only advice: without huge pages the blocks serve as well.
#include <cstddef>

constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// Asks for huge pages for the whole 2 MB pages inside [Data, Data + Size).
void AdviseHugePages(void* Data, std::size_t Size);

// A block of Size bytes rounded up to whole huge pages, aligned to one and
// advised onto huge pages, left unfilled; free it with std::free. Null when
// it cannot be had.
void* AllocateOnHugePages(std::size_t Size);
