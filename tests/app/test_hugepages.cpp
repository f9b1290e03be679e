// The program's operators new and delete with the huge-page scope: every
// form hands its block back to the allocator it came from (the sanitizers of
// the test command check the pairs), a large block made inside a scope is
// advised whatever the form and takes its advice with it when it goes, and a
// large point file goes through the preview and the import leaving no
// advised memory to the small blocks after it. In the sanitized build the
// program keeps the library's operators, and AddressSanitizer reports a
// mismatched pair.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/hugepages.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/addresssanitizer.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"

namespace {

struct TRange {
  std::uintptr_t Start, End;
};

// The mappings of the process that are advised onto huge pages, from
// /proc/self/smaps.
std::vector<TRange> AdvisedRanges() {
  std::vector<TRange> Advised;
  std::ifstream Maps("/proc/self/smaps");
  std::string Line;
  TRange Mapping{};
  while (std::getline(Maps, Line)) {
    std::uintptr_t Start, End;
    char Dash;
    std::istringstream Head(Line);
    if (Head >> std::hex >> Start >> Dash >> End && Dash == '-') Mapping = {Start, End};
    else if (Line.rfind("VmFlags:", 0) == 0 && (Line + " ").find(" hg ") != std::string::npos) Advised.push_back(Mapping);
  }
  return Advised;
}

bool Inside(const std::vector<TRange>& Ranges, const void* Address) {
  const auto At = reinterpret_cast<std::uintptr_t>(Address);
  return std::any_of(Ranges.begin(), Ranges.end(), [At](const TRange& R) { return R.Start <= At && At < R.End; });
}

// Whether the whole huge page that starts HugePageSize into Block (one lies
// inside any block of twice that size) is advised onto huge pages.
bool Advised(const void* Block) {
  const auto Start = reinterpret_cast<std::uintptr_t>(Block);
  const std::uintptr_t Page = (Start + HugePageSize - 1) & ~(HugePageSize - 1);
  return Inside(AdvisedRanges(), reinterpret_cast<const void*>(Page));
}

// Once malloc has seen a block of some megabytes freed, it serves blocks of
// that size from its heap rather than from mappings of their own (its
// threshold rises up to 32 MB): the large blocks of the tests below would
// then share memory with the small ones that come after them.
void LetMallocServeLargeBlocksFromItsHeap() {
  void* volatile Block = std::malloc(std::size_t{16} << 20);
  std::free(Block);
}

// How many of Count small blocks, made now, lie in advised memory.
std::size_t SmallBlocksInAdvisedMemory(std::size_t Count) {
  std::vector<void*> Blocks(Count);
  for (void*& Block : Blocks) Block = ::operator new(32);
  const std::vector<TRange> Advised = AdvisedRanges();
  const auto Found = static_cast<std::size_t>(
      std::count_if(Blocks.begin(), Blocks.end(), [&](const void* Block) { return Inside(Advised, Block); }));
  for (void* Block : Blocks) ::operator delete(Block);
  return Found;
}

struct TForm {
  const char* Name;
  void* (*Allocate)(std::size_t Size);
  void (*Free)(void* Block, std::size_t Size);
  std::size_t Alignment;
};

constexpr std::align_val_t Page{4096};

const TForm Forms[] = {
    {"new, delete", [](std::size_t S) { return ::operator new(S); }, [](void* B, std::size_t) { ::operator delete(B); },
     alignof(std::max_align_t)},
    {"new, sized delete", [](std::size_t S) { return ::operator new(S); },
     [](void* B, std::size_t S) { ::operator delete(B, S); }, alignof(std::max_align_t)},
    {"new[], delete[]", [](std::size_t S) -> void* { return new char[S]; },
     [](void* B, std::size_t) { delete[] static_cast<char*>(B); }, alignof(std::max_align_t)},
    {"new[], sized delete[]", [](std::size_t S) { return ::operator new[](S); },
     [](void* B, std::size_t S) { ::operator delete[](B, S); }, alignof(std::max_align_t)},
    {"nothrow new, nothrow delete", [](std::size_t S) { return ::operator new(S, std::nothrow); },
     [](void* B, std::size_t) { ::operator delete(B, std::nothrow); }, alignof(std::max_align_t)},
    {"nothrow new[], nothrow delete[]", [](std::size_t S) { return ::operator new[](S, std::nothrow); },
     [](void* B, std::size_t) { ::operator delete[](B, std::nothrow); }, alignof(std::max_align_t)},
    {"aligned new, aligned delete", [](std::size_t S) { return ::operator new(S, Page); },
     [](void* B, std::size_t) { ::operator delete(B, Page); }, 4096},
    {"aligned new, sized aligned delete", [](std::size_t S) { return ::operator new(S, Page); },
     [](void* B, std::size_t S) { ::operator delete(B, S, Page); }, 4096},
    {"aligned new[], sized aligned delete[]", [](std::size_t S) { return ::operator new[](S, Page); },
     [](void* B, std::size_t S) { ::operator delete[](B, S, Page); }, 4096},
    {"aligned nothrow new[], aligned nothrow delete[]",
     [](std::size_t S) { return ::operator new[](S, Page, std::nothrow); },
     [](void* B, std::size_t) { ::operator delete[](B, Page, std::nothrow); }, 4096},
};

TEST(HugePageScope, EveryFormOfNewAndDeleteForALargeBlock) {
  // Without transparent huge pages the advice has nothing to set, and under
  // AddressSanitizer the scope gives none.
  const bool CanAdvise =
      std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled") && !ONDAVIS_ADDRESS_SANITIZER;
  LetMallocServeLargeBlocksFromItsHeap();
  constexpr std::size_t Size = std::size_t{9} << 20;
  for (const TForm& Form : Forms) {
    SCOPED_TRACE(Form.Name);
    void* Block;
    {
      const THugePageScope HugePages;
      Block = Form.Allocate(Size);
    }
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % Form.Alignment, 0u);
    std::memset(Block, 0x5A, Size);
    if (CanAdvise) {
      EXPECT_TRUE(Advised(Block));
    }
    Form.Free(Block, Size);
    EXPECT_FALSE(Advised(Block));
  }
}

// File > Open of a point file large enough for the editing component's
// buffers to come from the scope: the preview shows every line, the import
// takes every point, and the small blocks made afterwards lie outside any
// advised memory.
TEST(HugePageScope, ALargePointFileThroughThePreviewAndTheImport) {
  TfrmMain& W = SharedMainWindow();
  if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
  LetMallocServeLargeBlocksFromItsHeap();
  constexpr int PointCount = 150000;
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("large.txt");
  {
    std::string Text;
    char Line[64];
    for (int i = 0; i < PointCount; ++i) {
      std::snprintf(Line, sizeof Line, "P%06d,%.6f,%.6f,%.3f\r\n", i, -60 + i * 0.0004, 100 + i * 0.0002, 12.5);
      Text += Line;
    }
    ASSERT_GT(Text.size(), std::size_t{4} << 20);
    WriteBytes(Name, Text);
  }
  QStringList Shown;
  DialogHooks().Message = [&](const QString& Text) { Shown << Text; };
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Name; };
  int64_t PreviewLines = 0;
  DialogHooks().ImportFormat = [&](QDialog& D) {
    auto& Format = static_cast<TfrmSpecFormat&>(D);
    PreviewLines = Format.Memo1->LineCount();
    Format.cmbDataOrder->setCurrentIndex(3);
    Format.cmdImport->click();
  };
  W.mnuFileOpen->trigger();
  ResetDialogHooks();
  EXPECT_EQ(PreviewLines, PointCount + 1);  // the empty line after the last line end
  EXPECT_EQ(W.FLines.size(), static_cast<std::size_t>(PointCount));
  EXPECT_EQ(W.FLines.Line(PointCount - 1), "P149999,-0.000400,129.999800,12.500");
  // The file's bytes and the preview's buffers are gone: what they were
  // advised for went with them.
  EXPECT_EQ(SmallBlocksInAdvisedMemory(200000), 0u);
}

#if ONDAVIS_ADDRESS_SANITIZER
// A block given back through a form of delete that does not match its new,
// in the window code or in Qt, is AddressSanitizer's to report: the program
// leaves it the library's operators. The sanitized tree runs this alone and
// expects it passed (tests/CMakeLists.txt).
TEST(NewAndDeleteDeathTest, AMismatchedPairIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(::operator delete(::operator new[](64)), "alloc-dealloc-mismatch");
  EXPECT_DEATH(::operator delete(::operator new(64), 32), "new-delete-type-mismatch");
}
#endif

}  // namespace
