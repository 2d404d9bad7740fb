#pragma once

#include <optional>

#include "framework/app.hpp"

namespace talvex {

// Switches off the engine's accelerator keys, autofill and password autosave, makes a page's
// window.close() destroy its window and, with an origin (the main window), arms the offline
// fallback. Runs against the window's native web view; an undeliverable request is ignored.
void apply_webview_settings(const fw::App& app, const fw::Window& window, std::optional<fw::Url> origin);

// The window-close handler: destroys the window without a close request.
fw::Result<void> destroy_on_close_request(const fw::Window& window);

}  // namespace talvex
