// Origins: tuple origins for http(s), ws(s) and ftp, a blob URL's from the URL in its path,
// opaque ones for everything else.

#include "url_internal.hpp"

namespace fw {

using namespace url_detail;

namespace {

bool has_tuple_origin(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

// The URL whose scheme, host and port form `url`'s tuple origin, or none when it is opaque.
const Url* origin_url(const Url& url, std::optional<Url>& inner) {
    const std::string scheme = url.scheme();
    if (has_tuple_origin(scheme)) return &url;
    if (scheme != "blob") return nullptr;
    auto parsed = Url::parse(url.pathname());
    if (!parsed) return nullptr;
    const std::string inner_scheme = parsed->scheme();
    if (inner_scheme != "http" && inner_scheme != "https") return nullptr;
    inner = std::move(*parsed);
    return &*inner;
}

}  // namespace

std::string Url::origin() const {
    std::optional<Url> inner;
    const Url* u = origin_url(*this, inner);
    if (u == nullptr) return "null";
    std::string out = u->scheme_ + "://";
    append_host(out, u->host_);
    if (u->port_) {
        out += ':';
        out += std::to_string(*u->port_);
    }
    return out;
}

bool same_origin(const Url& a, const Url& b) {
    std::optional<Url> inner_a;
    std::optional<Url> inner_b;
    const Url* x = origin_url(a, inner_a);
    const Url* y = origin_url(b, inner_b);
    if (x == nullptr || y == nullptr) return false;
    // Ports equal to the scheme's default are already dropped by the parser.
    return x->scheme() == y->scheme() && x->host_record() == y->host_record() && x->port_number() == y->port_number();
}

}  // namespace fw
