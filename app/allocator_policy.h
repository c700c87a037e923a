#pragma once

namespace app {

// How the heap holds the buffers of many megabytes every page load allocates and frees (the
// body, its text, its UTF-16 form). glibc by default maps each such buffer anew and unmaps it
// when freed, so every load would pay for faulting in fresh zeroed pages; instead they stay in
// the heap while a handler runs, where the next buffer of the same load reuses memory already
// mapped, and the heap gives them back to the system once the handler has ended, so the window
// idles small between clicks.

// Keeps freed large buffers in the heap, and every thread's memory in the heap whose free memory
// is given back; called once at process start, before any thread.
void keep_large_buffers_in_heap();

// Gives the heap's free memory back to the system; called when a handler has ended.
void give_free_memory_back();

}  // namespace app
