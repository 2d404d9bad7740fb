#pragma once

#include "framework/ipc.hpp"

namespace talvex {

// The page commands' router, registered with Builder::invoke_handler. Runs the immediate commands
// before it returns and starts the others as tasks on the runtime; false for an unknown name.
bool invoke_handler(fw::CommandRequest request);

}  // namespace talvex
