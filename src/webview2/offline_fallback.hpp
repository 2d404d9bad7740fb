#pragma once

#include "framework/local_pages.hpp"
#include "framework/window.hpp"

namespace talvex {

// A finished load counts as failed for lack of a network (status 6 to 13 while not a success)
// or with a gateway error (HTTP 502 to 504, 520 to 530), whatever the engine calls success.
[[nodiscard]] bool load_failed(bool is_success, int web_error_status, int http_status);

// The main window's navigation-completed handler: a failed load of an app-host page sends the
// window to the offline page with that address to retry.
fw::Result<void> offline_fallback(const fw::Window& window, const fw::LocalPageOrigin& local, const fw::Url& origin,
                                  fw::CoreWebView* sender, const fw::NavigationCompletedArgs* args);

}  // namespace talvex
