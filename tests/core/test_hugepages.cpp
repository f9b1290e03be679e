// Blocks on huge pages: each a mapping of its own, aligned to a huge page,
// that is gone, head page and all, once given back; and the buffer on them
// that the point-file reader grows.
#include "core/hugepages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// Whether the page that holds Address is mapped.
bool Mapped(const void* Address) {
  const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  unsigned char Resident;
  const auto Start = reinterpret_cast<std::uintptr_t>(Address) / Page * Page;
  if (::mincore(reinterpret_cast<void*>(Start), Page, &Resident) == 0) return true;
  EXPECT_EQ(errno, ENOMEM);
  return false;
}

TEST(HugePages, ABlockIsAMappingOfItsOwnGoneWhenGivenBack) {
  for (const std::size_t Size : {std::size_t{1}, HugePageSize, HugePageSize + 1, std::size_t{9} << 20}) {
    SCOPED_TRACE(Size);
    auto* const Block = static_cast<unsigned char*>(AllocateOnHugePages(Size));
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % HugePageSize, 0u);
    EXPECT_EQ(Block[0], 0);
    EXPECT_EQ(Block[Size - 1], 0);
    std::memset(Block, 0x5A, Size);
    FreeHugePages(Block);
    EXPECT_FALSE(Mapped(Block - 1));  // the head page
    EXPECT_FALSE(Mapped(Block));
    EXPECT_FALSE(Mapped(Block + Size - 1));
  }
  EXPECT_EQ(AllocateOnHugePages(0), nullptr);
  EXPECT_EQ(AllocateOnHugePages(SIZE_MAX), nullptr);
  FreeHugePages(nullptr);
}

TEST(HugePageBuffer, GrowsKeepingItsBytesAndMovesWithoutCopying) {
  THugePageBuffer Buffer(5);
  EXPECT_EQ(Buffer.Capacity(), 5u);
  EXPECT_TRUE(Buffer.View().empty());
  std::memcpy(Buffer.Data(), "12 34", 5);
  Buffer.SetSize(5);
  const char* const First = Buffer.Data();
  Buffer.Reallocate(std::size_t{3} << 20);
  EXPECT_NE(Buffer.Data(), First);
  EXPECT_FALSE(Mapped(First));
  EXPECT_EQ(Buffer.Capacity(), std::size_t{3} << 20);
  EXPECT_EQ(Buffer.View(), "12 34");

  THugePageBuffer Taken(std::move(Buffer));
  EXPECT_EQ(Taken.View(), "12 34");
  EXPECT_TRUE(Buffer.View().empty());
  EXPECT_EQ(Buffer.Capacity(), 0u);
  Buffer = std::move(Taken);
  EXPECT_EQ(Buffer.View(), "12 34");
  const char* const Kept = Buffer.Data();
  Buffer = THugePageBuffer();
  EXPECT_FALSE(Mapped(Kept));

  EXPECT_TRUE(THugePageBuffer(0).View().empty());
  EXPECT_THROW(THugePageBuffer(SIZE_MAX / 2), std::bad_alloc);
}

}  // namespace
