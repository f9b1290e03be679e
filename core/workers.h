#pragma once
// Work that splits over the processor's cores: a range of independent items
// cut into contiguous parts, one per worker thread, all joined before the
// call returns. Each item must be computed on its own, so that the result
// never depends on how the range was cut.
#include <cstddef>
#include <functional>

// The number of cores that this process may run on (at least 1).
std::size_t WorkerCount();

// Calls Part(Begin, End) for contiguous parts that together cover [0, Count)
// once, on up to WorkerCount() threads (the calling thread takes the first
// part), and returns when every part has ended. Parts have at least
// MinPerPart items (but the only part of a small range), so that short work
// does not pay for threads. An exception that a part throws is rethrown here
// after all parts have ended (that of the first part in range order when
// several throw). When no thread can be started, the calling thread does
// the work itself.
void RunInParts(std::size_t Count, std::size_t MinPerPart,
                const std::function<void(std::size_t Begin, std::size_t End)>& Part);
