#pragma once

// A WHATWG URL Standard parser and serializer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

enum class UrlError {
    invalid_url,  // the basic URL parser returned failure
};

[[nodiscard]] std::string_view describe(UrlError error);

class Url {
public:
    static std::expected<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);

    // The standard's getters.
    [[nodiscard]] std::string href() const;
    [[nodiscard]] std::string protocol() const;  // with the ":"
    [[nodiscard]] std::string username() const;
    [[nodiscard]] std::string password() const;
    [[nodiscard]] std::string host() const;      // hostname plus ":port" when there is a port
    [[nodiscard]] std::string hostname() const;
    [[nodiscard]] std::string port() const;      // empty for the scheme's default
    [[nodiscard]] std::string pathname() const;
    [[nodiscard]] std::string search() const;    // with "?" or empty
    [[nodiscard]] std::string hash() const;      // with "#" or empty
    [[nodiscard]] std::string origin() const;    // ASCII serialization, "null" when opaque

    [[nodiscard]] std::string scheme() const;    // without the ":"

    friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

    // Implementation-defined members follow (see framework/core/url.cpp).
    enum class HostKind : std::uint8_t { none, empty, domain, opaque, ipv4, ipv6 };
    struct Host {
        HostKind kind = HostKind::none;
        std::string text;                  // domain or opaque host, serialized
        std::uint32_t ipv4 = 0;
        std::uint16_t ipv6[8] = {};
        friend bool operator==(const Host&, const Host&) = default;
    };
    [[nodiscard]] const Host& host_record() const { return host_; }
    [[nodiscard]] std::optional<std::uint16_t> port_number() const { return port_; }
    [[nodiscard]] bool has_opaque_path() const { return opaque_path_.has_value(); }

private:
    std::string scheme_;
    std::string username_;
    std::string password_;
    Host host_;
    std::optional<std::uint16_t> port_;
    // The path list kept serialized: "/" before every segment, so "" is the empty list and
    // "/" the list of one empty segment. Segments never hold a literal "/".
    std::string path_;
    std::optional<std::string> opaque_path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;

    [[nodiscard]] std::string_view path_view() const;

    friend class UrlParser;
    friend class UrlPattern;
};

// Two URLs share an origin only when both have a tuple origin (http, https, ws, wss, ftp, or a
// blob URL whose path parses as an http or https URL, as the URL Standard has it) with equal
// scheme, host (by kind and value) and port, the port defaulted by scheme. Opaque origins equal
// nothing, not even themselves.
[[nodiscard]] bool same_origin(const Url& a, const Url& b);

// application/x-www-form-urlencoded: letters, digits and * - . _ kept, blank as "+", every other
// UTF-8 byte as %XX in upper case.
[[nodiscard]] std::string form_urlencode(std::string_view value);
[[nodiscard]] std::string form_urlencoded_serialize(
    const std::vector<std::pair<std::string, std::string>>& pairs);
// The standard's form-urlencoded parser: "+" as blank, percent-decoding, invalid UTF-8 as U+FFFD.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> form_urlencoded_parse(std::string_view query);

}  // namespace fw
