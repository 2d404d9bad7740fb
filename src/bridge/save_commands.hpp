#pragma once

#include "framework/ipc.hpp"
#include "framework/runtime.hpp"

namespace talvex {

// Arguments "name" and "text": saves the text's UTF-8 bytes where the user chooses. Answers the
// saved file's name, null when cancelled, or "not saved: ..." / the framework's argument error.
fw::Task<void> save_file(fw::CommandRequest request);

// Arguments "name" and "base64": as save_file, for the decoded bytes; a text that is not strict
// base64 answers "not saved: the file was not base64" before any dialog.
fw::Task<void> save_bytes(fw::CommandRequest request);

}  // namespace talvex
