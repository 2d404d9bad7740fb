#include "webview2/offline_fallback.hpp"

#include "origin/origin.hpp"

namespace talvex {

bool load_failed(bool is_success, int web_error_status, int http_status) {
    bool unreachable = !is_success && web_error_status >= 6 && web_error_status <= 13;
    bool gateway = (http_status >= 502 && http_status <= 504) || (http_status >= 520 && http_status <= 530);
    return unreachable || gateway;
}

fw::Result<void> offline_fallback(const fw::Window& window, const fw::LocalPageOrigin& local, const fw::Url& origin,
                                  fw::CoreWebView* sender, const fw::NavigationCompletedArgs* args) {
    if (sender == nullptr || args == nullptr) return {};
    auto success = args->is_success();
    if (!success) return std::unexpected(success.error());
    auto status = args->web_error_status();
    if (!status) return std::unexpected(status.error());
    int http_status = args->http_status_code().value_or(0);
    if (!load_failed(*success, *status, http_status)) return {};

    auto source = sender->source();
    if (!source) return std::unexpected(source.error());
    auto current = fw::Url::parse(*source);
    if (!current) return {};
    if (same_origin(origin, *current)) (void)window.navigate(offline_url(local, origin, *current));
    return {};
}

}  // namespace talvex
