#pragma once

// The local page host: where the framework answers requests for the embedded pages itself.

#include <optional>
#include <string>
#include <string_view>

#include "framework/context.hpp"
#include "framework/url.hpp"

namespace fw {

// Where the embedded pages live. WebView2 answers an http host under ".localhost"; other
// engines use a custom scheme registered as local.
struct LocalPageOrigin {
    std::string scheme;  // without ":"
    std::string host;

    [[nodiscard]] bool contains(const Url& url) const {
        return url.scheme() == scheme && url.hostname() == host;
    }
    // "<scheme>://<host>"
    [[nodiscard]] std::string text() const { return scheme + "://" + host; }
};

struct LocalPageResponse {
    int status = 200;
    std::string content_type;
    std::optional<std::string> content_security_policy;
    std::string body;
};

// Answers a request for the path and query after the host.
[[nodiscard]] LocalPageResponse serve_local_page(const AppContext& context, std::string_view path_and_query);

}  // namespace fw
