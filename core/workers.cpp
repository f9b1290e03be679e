/*
 * Works out how many cores the process may use, then runs a range's parts on that many threads.
 * The calling thread takes part 0 and any part whose thread failed to start. Every thread is
 * joined before any stored exception is rethrown, checking parts in range order.
 */
#include "core/workers.h"

#include <algorithm>
#include <exception>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

std::size_t WorkerCount() {
  cpu_set_t Cores;
  if (sched_getaffinity(0, sizeof Cores, &Cores) == 0 && CPU_COUNT(&Cores) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&Cores));
  const unsigned Hardware = std::thread::hardware_concurrency();
  return Hardware > 0 ? Hardware : 1;
}

void RunInParts(std::size_t Count, std::size_t MinPerPart,
                const std::function<void(std::size_t Begin, std::size_t End)>& Part) {
  if (Count == 0) return;
  if (MinPerPart == 0) MinPerPart = 1;
  // For example, Count 10, MinPerPart 4 and 8 cores give min(8, max(2, 1)) = 2 parts, 0..5 and
  // 5..10.
  std::size_t Parts = std::min(WorkerCount(), std::max<std::size_t>(Count / MinPerPart, 1));
  std::vector<std::exception_ptr> Errors(Parts);
  auto Run = [&](std::size_t p) {
    try {
      Part(Count * p / Parts, Count * (p + 1) / Parts);
    } catch (...) {
      // Each part writes only its own slot, so no lock is needed.
      Errors[p] = std::current_exception();
    }
  };
  std::vector<std::thread> Workers;
  Workers.reserve(Parts);
  std::size_t Started = 1;
  for (; Started < Parts; ++Started) {
    try {
      Workers.emplace_back(Run, Started);
    } catch (const std::system_error&) {
      break;
    }
  }
  Run(0);
  // Parts whose thread could not be started run here.
  for (std::size_t p = Started; p < Parts; ++p) Run(p);
  // Threads must be joined before rethrowing, because Run refers to locals of this call.
  for (std::thread& Worker : Workers) Worker.join();
  for (const std::exception_ptr& Error : Errors)
    if (Error) std::rethrow_exception(Error);
}
