#pragma once

#include <framework/app.hpp>
#include <framework/window.hpp>

namespace talvex {

// The update thread's body: checks the manifest once and, when a newer version is on offer
// and the user says Yes, downloads, verifies and starts its installer, then asks the main
// window to close. Blocks on the network and on the boxes.
void install_update(fw::App app, fw::Window main_window);

}  // namespace talvex
