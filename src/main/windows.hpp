#pragma once

#include <optional>

#include "framework/app.hpp"

namespace talvex {

// Unminimize, show and focus, in that order; each failure ignored.
void focus_window(const fw::Window& window);

// The web-view window labelled "main", when it exists.
[[nodiscard]] std::optional<fw::Window> main_window(const fw::App& app);

// The single-instance guard's callback: "--quit" closes the main window (or ends the
// application when there is none); anything else brings the main window to the front.
void on_second_instance(const fw::App& app, const std::vector<std::string>& args, const std::string& working_directory);

// An argument is exactly "--quit", byte for byte.
[[nodiscard]] bool has_quit_argument(const std::vector<std::string>& args);

}  // namespace talvex
