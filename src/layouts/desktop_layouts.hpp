#pragma once

#include <atomic>
#include "framework/ipc.hpp"
#include "framework/runtime.hpp"

namespace talvex {

// True while an offer is open and after one was accepted, for the rest of the run.
extern std::atomic<bool> layouts_offered;

// Page command: offers the previous client's layouts once. Replies null (nothing to offer now),
// [] (declined, recorded) or the layouts as a JSON array (accepted, recorded on confirmation).
// Runs as a task on the runtime's workers.
fw::Task<void> desktop_layouts(fw::CommandRequest request);

// Page command, on the event-loop thread: the page imported the layouts. Records "import";
// always replies null.
void desktop_layouts_imported(fw::CommandRequest request);

}  // namespace talvex
