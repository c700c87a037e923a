#include "web/body_memory.h"

#include <malloc.h>

namespace web {

namespace {

// glibc accepts at most 32 MiB as the mapping threshold on 64-bit systems; larger buffers are
// rare enough to keep their own mappings.
constexpr int kLargestHeapBuffer = 32 << 20;
// Freed memory at the top of the heap is given back to the system only beyond this much.
constexpr int kKeptFreeMemory = 128 << 20;

}  // namespace

void keep_body_memory_warm() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
}

}  // namespace web
