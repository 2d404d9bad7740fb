/*
 * Decides where an address requested by a web view may go. The navigation handler runs
 * navigation_policy, which asks navigation_decision, passes a refused external address to the
 * system and tells the web view whether to proceed. New windows go through open_popout_window,
 * which calls attach_webview_handlers again for the popout it builds.
 */
#include "main/navigation.hpp"

#include "main/popout.hpp"
#include "main/titles.hpp"
#include "origin/origin.hpp"

namespace talvex {

NavigationDecision navigation_decision(const fw::LocalPageOrigin& local, const fw::Url& origin, const fw::Url& url) {
    if (same_origin(origin, url) || local.contains(url) || url.href() == "about:blank") return {true, false};
    return {false, is_external_scheme(url)};
}

bool navigation_policy(const fw::App& app, const fw::Url& origin, const fw::Url& url) {
    auto decision = navigation_decision(app.local_page_origin(), origin, url);
    if (decision.open_externally) open_external(app, url.href());
    return decision.allow;
}

void open_external(const fw::App& app, const std::string& address) { (void)app.open_with_default_handler(address); }

fw::WindowBuilder attach_webview_handlers(fw::WindowBuilder builder, fw::App app, fw::Url origin) {
    // The handlers hold copies of app and origin, since they run after this function's parameters
    // are gone.
    builder.on_navigation([app, origin](const fw::Url& url) { return navigation_policy(app, origin, url); });
    builder.on_new_window([app, origin](const fw::Url& url, const fw::NewWindowFeatures& features) {
        return open_popout_window(app, origin, url, features);
    });
    builder.on_document_title_changed(on_title_changed);
    return builder;
}

}  // namespace talvex
