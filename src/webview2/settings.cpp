#include "webview2/settings.hpp"

#include "framework/process.hpp"
#include "webview2/offline_fallback.hpp"

namespace talvex {

namespace {

void report(const fw::Error& error) {
    fw::process::write_stderr_line("shell: webview2 settings not applied: " + error.hresult_message());
}

// Each failing call ends the job; the settings made before it remain.
void settings_job(fw::WebViewController& controller, const fw::Window& window, const fw::LocalPageOrigin& local,
                  const std::optional<fw::Url>& origin) {
    auto core = controller.core_webview();
    if (!core) return report(core.error());
    auto settings = (*core)->settings();
    if (!settings) return report(settings.error());
    if (auto* keys = (*settings)->accelerator_keys()) {
        if (auto r = keys->set_browser_accelerator_keys_enabled(false); !r) return report(r.error());
    }
    if (auto* autofill = (*settings)->autofill()) {
        if (auto r = autofill->set_general_autofill_enabled(false); !r) return report(r.error());
        if (auto r = autofill->set_password_autosave_enabled(false); !r) return report(r.error());
    }
    if (auto r = (*core)->add_window_close_requested([window] { return destroy_on_close_request(window); }); !r) {
        return report(r.error());
    }
    if (origin) {
        auto hook = [window, local, origin = *origin](fw::CoreWebView* sender, const fw::NavigationCompletedArgs* args) {
            return offline_fallback(window, local, origin, sender, args);
        };
        if (auto r = (*core)->add_navigation_completed(std::move(hook)); !r) return report(r.error());
    }
}

}  // namespace

fw::Result<void> destroy_on_close_request(const fw::Window& window) {
    (void)window.destroy();
    return {};
}

void apply_webview_settings(const fw::App& app, const fw::Window& window, std::optional<fw::Url> origin) {
    (void)window.with_webview([window, local = app.local_page_origin(), origin = std::move(origin)](
                                  fw::WebViewController& controller) { settings_job(controller, window, local, origin); });
}

}  // namespace talvex
