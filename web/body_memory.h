#pragma once

namespace web {

// Every page load allocates and frees buffers of many megabytes (the body, its text, its
// UTF-16 form). By default glibc maps each such buffer anew and unmaps it when freed, so every
// load pays for faulting in fresh zeroed pages. Called once at process start, this keeps them in
// the heap instead, where the next load reuses memory that is already mapped.
void keep_body_memory_warm();

}  // namespace web
