#pragma once

#include "framework/app.hpp"

namespace talvex {

struct NavigationDecision {
    bool allow = false;
    bool open_externally = false;
};

// The app host's origin, the local page host and exactly "about:blank" stay in the web view;
// other http, https and mailto addresses go to the system's default handler.
[[nodiscard]] NavigationDecision navigation_decision(const fw::LocalPageOrigin& local, const fw::Url& origin,
                                                     const fw::Url& url);

// The navigation lock: decides, and opens the address externally where the decision says so.
bool navigation_policy(const fw::App& app, const fw::Url& origin, const fw::Url& url);

// Hands the address to the system's default handler; the outcome is not examined.
void open_external(const fw::App& app, const std::string& address);

// Puts the navigation, new-window and title handlers on a web-view window's builder.
fw::WindowBuilder attach_webview_handlers(fw::WindowBuilder builder, fw::App app, fw::Url origin);

}  // namespace talvex
