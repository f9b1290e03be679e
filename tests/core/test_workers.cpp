// Splitting a range over worker threads: every item once, parts not smaller
// than asked, errors of a part reaching the caller after every part ended.
#include "core/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Cases cover an empty range, one item, a count below the minimum, a count that does not split
// evenly, and a minimum of zero.
TEST(Workers, EveryItemOnceInPartsOfAtLeastTheMinimum) {
  struct Case {
    std::size_t Count, MinPerPart;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{7, 1}, Case{1000, 1}, Case{1000, 300}, Case{10, 100},
                 Case{100003, 1000}, Case{5, 0}}) {
    // Per-item atomic counters; each must end at exactly 1, so overlapping or skipped ranges fail
    // the assertion.
    std::vector<std::atomic<int>> Seen(c.Count);
    std::mutex Lock;
    std::vector<std::size_t> PartSizes;
    std::vector<std::thread::id> Threads;
    RunInParts(c.Count, c.MinPerPart, [&](std::size_t Begin, std::size_t End) {
      for (std::size_t i = Begin; i < End; ++i) ++Seen[i];
      std::lock_guard<std::mutex> Guard(Lock);
      PartSizes.push_back(End - Begin);
      Threads.push_back(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < c.Count; ++i) ASSERT_EQ(Seen[i], 1) << c.Count << ": item " << i;
    EXPECT_LE(PartSizes.size(), WorkerCount());
    if (c.Count == 0) {
      EXPECT_TRUE(PartSizes.empty());
    }
    // Size and thread checks apply only with several parts, so a single part like that of
    // Case{10,100} may fall below the minimum.
    if (PartSizes.size() > 1) {
      for (std::size_t Size : PartSizes) EXPECT_GE(Size, c.MinPerPart) << c.Count;
      EXPECT_NE(Threads.front(), Threads.back()) << "the parts ran on one thread";
    }
  }
}

TEST(Workers, AnErrorOfAPartReachesTheCallerAfterAllPartsEnded) {
  // 64 items per worker, so the catch expects the second part to begin at Count / WorkerCount(),
  // that is 64.
  const std::size_t Count = 64 * WorkerCount();
  std::atomic<std::size_t> Done{0};
  try {
    RunInParts(Count, 1, [&](std::size_t Begin, std::size_t End) {
      if (Begin > 0) throw std::runtime_error("part from " + std::to_string(Begin));
      // The first part sleeps so an early rethrow would find Done still zero.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Done += End - Begin;
    });
    // With one worker the only part begins at 0 and never throws.
    if (WorkerCount() > 1) ADD_FAILURE() << "no error came back";
  } catch (const std::runtime_error& E) {
    // The first failing part in range order, and the slow first part ended.
    EXPECT_EQ(std::string(E.what()), "part from " + std::to_string(Count / WorkerCount()));
    EXPECT_EQ(Done, Count / WorkerCount());
  }
}

}  // namespace
