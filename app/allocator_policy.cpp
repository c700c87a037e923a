#include "app/allocator_policy.h"

#include <malloc.h>

namespace app {

namespace {

// glibc accepts at most 32 MiB as the mapping threshold on 64-bit systems; larger buffers are
// rare enough to keep their own mappings.
constexpr int kLargestHeapBuffer = 32 << 20;
// Freed memory at the top of the heap is given back to the system only beyond this much.
constexpr int kKeptFreeMemory = 128 << 20;

}  // namespace

void keep_large_buffers_in_heap() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
  // Every thread allocates from the one heap: glibc gives back the free memory at the top of
  // its main heap only, so what a thread of a search allocated in a heap of its own would stay
  // resident. The program's few threads seldom allocate at the same moment.
  mallopt(M_ARENA_MAX, 1);
}

void give_free_memory_back() { malloc_trim(0); }

}  // namespace app
