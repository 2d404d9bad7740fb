#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/app.hpp"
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

// The offer itself, for a local data folder resolved (or not) by the caller; gives the reply.
fw::Task<std::string> offer_desktop_layouts(fw::App app, std::optional<std::filesystem::path> folder,
                                            std::optional<fw::Window> caller);

}  // namespace talvex
