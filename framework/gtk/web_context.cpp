// The one web context every web view shares: profile data in the local data folder, the local
// page scheme, the web-process extension and the sandbox.

#include <climits>
#include <filesystem>
#include <string>

#include <libsoup/soup.h>
#include <unistd.h>

#include "gtk_platform.hpp"

namespace fw::gtk {

namespace {

// The web-process extension is installed beside the executable.
std::string extension_directory() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it. On failure the
    // directory is empty.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return (std::filesystem::path(path).parent_path() / "webext").string();
}

// Runs for each request to the local scheme and finishes it in every case, with an error or with
// the core's page.
void answer_local_page(WebKitURISchemeRequest* request, gpointer data) {
    auto& platform = *static_cast<GtkPlatform*>(data);
    const LocalPageOrigin& origin = platform.local_page_origin();
    std::string uri = webkit_uri_scheme_request_get_uri(request);
    std::string prefix = origin.text();
    if (uri.compare(0, prefix.size(), prefix) != 0 || (uri.size() > prefix.size() && uri[prefix.size()] != '/' &&
                                                       uri[prefix.size()] != '?' && uri[prefix.size()] != '#')) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not a local page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The core gets what follows the origin, including its leading slash, or an empty view for the
    // bare origin.
    LocalPageResponse page = platform.host().on_local_page_request(std::string_view(uri).substr(prefix.size()));

    // Copies the body, because WebKit may still read the stream after the page object is gone at
    // the end of this function.
    GBytes* body = g_bytes_new(page.body.data(), page.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, page.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (page.content_security_policy) {
        soup_message_headers_append(headers, "Content-Security-Policy", page.content_security_policy->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    // The request keeps its own references to what it needs, so ours are dropped right after.
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
}

}  // namespace

// Built on the first call and returned unchanged afterwards, so all callers share one profile. It
// reads the identifier from the host's configuration, so the host must be set before the first
// call.
WebKitWebContext* GtkPlatform::web_context() {
    if (context_) return context_;
    const std::string& identifier = host_->context().config.identifier;
    std::filesystem::path profile = std::filesystem::path(g_get_user_data_dir()) / identifier / "webview";
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", profile.c_str(), "base-cache-directory", (profile / "cache").c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    // The context holds its own reference to the data manager.
    g_object_unref(data);

    // WebKit wants the sandbox chosen before the first web process starts, so it is set here,
    // before the context is given to a caller.
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_web_context_set_web_extensions_directory(context_, extension_directory().c_str());
    // The handler gets this object as a bare pointer without a destroy callback, so the platform
    // must outlive the requests made through the context.
    webkit_web_context_register_uri_scheme(context_, local_origin_.scheme.c_str(), answer_local_page, this, nullptr);
    // Local: remote pages can neither navigate to it, frame it nor fetch it. Not secure, so the
    // offline page may still probe plain-http addresses.
    webkit_security_manager_register_uri_scheme_as_local(webkit_web_context_get_security_manager(context_),
                                                         local_origin_.scheme.c_str());
    return context_;
}

}  // namespace fw::gtk
