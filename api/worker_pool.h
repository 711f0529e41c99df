// Threads that stay for the life of the process, so that each keeps its
// search buffers and caches (the engine keeps them per thread) from one
// recognize_many to the next instead of starting cold every time.
#pragma once

#include <functional>

namespace veldarin {

// Runs `work` on the calling thread and on `helpers` threads at once, and
// returns when every run of it has returned. `work` must not throw. The
// process keeps the helper threads for the next call; while another call has
// them, this one starts threads of its own for the time of the call.
void run_on_threads(unsigned helpers, const std::function<void()>& work);

}  // namespace veldarin
