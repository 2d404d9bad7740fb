// fw::Url's getters and the URL serializer.

#include "url_internal.hpp"

namespace fw {

using namespace url_detail;

std::string_view describe(UrlError error) {
    switch (error) {
    case UrlError::invalid_url:
        return "invalid URL";
    }
    // Reached only for a value that is not an enumerator.
    return "invalid URL";
}

namespace url_detail {

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

// "file" gets nullopt although it is a special scheme, as it has no default port.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

}  // namespace url_detail

// An opaque path takes precedence when set. The view points into this Url, so it must not outlive
// it or a change to its path.
std::string_view Url::path_view() const { return opaque_path_ ? std::string_view(*opaque_path_) : path_; }

std::string Url::href() const {
    std::string out;
    // Just an estimate to spare reallocations: parse_host leaves text empty for IP addresses, and
    // the string grows if needed.
    out.reserve(scheme_.size() + username_.size() + password_.size() + host_.text.size() + path_view().size() +
                (query_ ? query_->size() : 0) + (fragment_ ? fragment_->size() : 0) + 16);
    out += scheme_;
    out += ':';
    // A host that is present but empty still writes "//"; only none leaves out the authority.
    if (host_.kind != HostKind::none) {
        out += "//";
        // A password without a user name still needs this part and comes out as ":secret@".
        if (!username_.empty() || !password_.empty()) {
            out += username_;
            if (!password_.empty()) {
                out += ':';
                out += password_;
            }
            out += '@';
        }
        append_host(out, host_);
        if (port_) {
            out += ':';
            out += std::to_string(*port_);
        }
    } else if (!opaque_path_ && path_.size() >= 2 && path_[0] == '/' && path_[1] == '/') {
        // Without it the first empty segment would read back as an authority.
        out += "/.";
    }
    out += path_view();
    // A query that is present but empty keeps its "?" here, while search() returns an empty string
    // for it; fragment and hash() behave alike.
    if (query_) {
        out += '?';
        out += *query_;
    }
    if (fragment_) {
        out += '#';
        out += *fragment_;
    }
    return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }
std::string Url::username() const { return username_; }
std::string Url::password() const { return password_; }

// Built on hostname(), so an IPv6 address keeps its brackets and the port's colon stays distinct
// from those in the address.
std::string Url::host() const {
    std::string out = hostname();
    if (port_) {
        out += ':';
        out += std::to_string(*port_);
    }
    return out;
}

std::string Url::hostname() const {
    std::string out;
    append_host(out, host_);
    return out;
}

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }
std::string Url::pathname() const { return std::string(path_view()); }
// An absent and an empty query give the same result here; href() tells them apart.
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }
std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }
std::string Url::scheme() const { return scheme_; }

}  // namespace fw
