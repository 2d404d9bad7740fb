#pragma once

#include "framework/ipc.hpp"

namespace talvex {

// Answers the shell's version text as a JSON string; the call's arguments are ignored.
void shell_version(fw::CommandRequest& request);

// Brings the calling window to the front and answers null.
void window_focus(fw::CommandRequest& request);

}  // namespace talvex
