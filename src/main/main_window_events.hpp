#pragma once

#include "framework/app.hpp"

namespace talvex {

// The main window's event listener: keeps Normal up to date, saves the placement at a close
// request (never preventing it) and takes the popouts down with the main window.
void on_main_window_event(const fw::App& app, const fw::WindowEvent& event);

// Records the main window's rectangle in Normal while it is neither maximized nor minimized.
void remember_normal_placement(const fw::App& app);

// Saves the main window's placement under the current monitor arrangement.
void save_on_close_request(const fw::App& app);

// Destroys every web-view window but "main".
void destroy_popouts(const fw::App& app);

}  // namespace talvex
