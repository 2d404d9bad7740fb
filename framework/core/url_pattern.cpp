// URL patterns compiled from a constructor string: each component a fixed text or a text with
// "*" wildcards, its fixed parts canonicalised as the URL parser would write them.

#include "url_internal.hpp"
#include "url_pattern_internal.hpp"

namespace fw {

using namespace url_detail;

// Turns a constructor string into one wildcard matcher per URL component and tests parsed URLs
// against them. Compilation repairs the UTF-8, lets the constructor-string parser cut the text
// into parts, widens the parts left open to "*", then compiles each part into canonical fixed
// pieces with a wildcard between neighbours. The protocol is compiled first, because whether it
// can match a special scheme decides how hostname, pathname and search are canonicalised. Matching
// then compares those pieces with the fields of an already parsed URL, so both sides must be in
// the same canonical form.
std::string_view describe(UrlPatternError error) {
    switch (error) {
    case UrlPatternError::invalid_constructor_string:
        return "invalid URL pattern";
    case UrlPatternError::invalid_component:
        return "invalid URL pattern component";
    }
    return "invalid URL pattern";
}

namespace {

constexpr std::string_view special_schemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

// Runs on each fixed piece, not on the whole protocol, so every non-empty piece must start with a
// letter: "web*x" passes, while "web*+x" is refused because its second piece is "+x". Letters are
// lowercased to match parsed schemes.
std::optional<std::string> canonical_protocol(std::string_view value) {
    if (value.empty()) return std::string();
    if (!is_ascii_alpha(static_cast<unsigned char>(value[0]))) return std::nullopt;
    std::string out;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        out += static_cast<char>(ascii_lower(c));
    }
    return out;
}

// Each fixed piece is parsed as a host by itself. An empty piece skips the parser, since it is
// what stands beside a wildcard at either end, as in "*.example", whose pieces are "" and
// ".example".
std::optional<std::string> canonical_hostname(std::string_view value, bool special) {
    if (value.empty()) return std::string();
    const auto host = parse_host(value, !special);
    if (!host) return std::nullopt;
    std::string out;
    append_host(out, *host);
    return out;
}

// Going through a number drops leading zeros, so "0080" becomes "80". The range test runs after
// each digit, which also keeps the 32-bit value from overflowing however long the text is.
std::optional<std::string> canonical_port(std::string_view value) {
    if (value.empty()) return std::string();
    std::uint32_t port = 0;
    for (const char ch : value) {
        if (!is_ascii_digit(static_cast<unsigned char>(ch))) return std::nullopt;
        port = port * 10 + static_cast<std::uint32_t>(ch - '0');
        if (port > 65535) return std::nullopt;
    }
    return std::to_string(port);
}

std::string canonical_pathname(std::string_view value, bool special) {
    if (value.empty()) return std::string();
    if (!special) {
        std::string out;
        append_encoded(out, value, EncodeSet::c0_control);
        return out;
    }
    // A part that does not start with "/" is canonicalised behind a throwaway segment.
    if (value.front() == '/') return canonical_path(value, true);
    // For "bar" the path handed over is "/-bar", and erasing the first two characters gives "bar"
    // back. The "-" also keeps a leading ".." from being read as a dot segment, since the segment
    // is then "-..".
    std::string prefixed = "/-";
    prefixed += value;
    std::string out = canonical_path(prefixed, true);
    out.erase(0, 2);
    return out;
}

std::string encoded(std::string_view value, EncodeSet set) {
    std::string out;
    append_encoded(out, value, set);
    return out;
}

// Returns none only for a protocol, hostname or port that cannot be written canonically; the other
// components are percent-encoded and cannot fail here. The special flag has no effect on the
// protocol, which is why it can be compiled before the flag is known.
std::optional<std::string> canonicalize(UrlPattern::Component c, std::string_view value, bool special) {
    switch (c) {
    case UrlPattern::protocol: return canonical_protocol(value);
    case UrlPattern::username:
    case UrlPattern::password: return encoded(value, EncodeSet::userinfo);
    case UrlPattern::hostname: return canonical_hostname(value, special);
    case UrlPattern::port: return canonical_port(value);
    case UrlPattern::pathname: return canonical_pathname(value, special);
    case UrlPattern::search: return encoded(value, special ? EncodeSet::special_query : EncodeSet::query);
    default: return encoded(value, EncodeSet::fragment);
    }
}

// Escapes literal syntax characters so that they stay distinct from the "*" written for a
// wildcard: the fixed text "a*b" comes out as "a\*b".
void append_escaped(std::string& out, std::string_view fixed) {
    for (const char ch : fixed) {
        if (std::string_view("+*?:{}()\\").find(ch) != std::string_view::npos) out += '\\';
        out += ch;
    }
}

struct CompiledComponent {
    std::string text;
    std::vector<std::string> pieces;
};

// Parses a component's pattern text: fixed characters, "\" escapes and "*" wildcards. The other
// pattern syntax (named groups, regular expressions, groups, modifiers) is outside this subset.
std::expected<CompiledComponent, UrlPatternError> compile_component(UrlPattern::Component c, std::string_view text,
                                                                    bool special) {
    CompiledComponent out;
    std::string pending;
    bool slash_before_wildcard = false;
    // Ends the current fixed piece, at a wildcard or at the end of the text. It adds a piece even
    // when nothing is pending, because the matcher reads each boundary between pieces as a
    // wildcard: "*" must become two empty pieces.
    auto flush = [&](bool at_wildcard) {
        std::optional<std::string> piece;
        if (c == UrlPattern::pathname && at_wildcard && slash_before_wildcard) {
            // The "/" before a wildcard is its prefix, canonicalised on its own.
            pending.pop_back();
            piece = canonicalize(c, pending, special);
            if (piece) *piece += canonical_pathname("/", special);
        } else {
            piece = canonicalize(c, pending, special);
        }
        pending.clear();
        if (!piece) return false;
        // A piece after the first always follows a wildcard, so the "*" is written here rather
        // than when it is read.
        if (!out.pieces.empty()) out.text += '*';
        append_escaped(out.text, *piece);
        out.pieces.push_back(std::move(*piece));
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '*') {
            if (!flush(true)) return std::unexpected(UrlPatternError::invalid_component);
            slash_before_wildcard = false;
            continue;
        }
        if (ch == '\\') {
            if (i + 1 == text.size()) return std::unexpected(UrlPatternError::invalid_component);
            // Takes one byte after the backslash. The rest of a multi-byte character follows
            // through the normal path, since UTF-8 continuation bytes never equal an ASCII syntax
            // character.
            pending += text[++i];
            // An escaped "/" does not count as the prefix of a following wildcard, so it is
            // canonicalised together with the text before it.
            slash_before_wildcard = false;
            continue;
        }
        if (std::string_view("?+:{}(").find(ch) != std::string_view::npos) {
            return std::unexpected(UrlPatternError::invalid_component);
        }
        pending += ch;
        slash_before_wildcard = ch == '/';
    }
    // The text after the last wildcard is still pending. For an empty component this gives a
    // single empty piece, which matches only an empty value.
    if (!flush(false)) return std::unexpected(UrlPatternError::invalid_component);
    return out;
}

// A wildcard protocol counts as special as soon as one special scheme fits it, so "http*" and "*"
// both do.
bool matches_special_scheme(const detail::WildcardText& protocol) {
    for (const std::string_view scheme : special_schemes) {
        if (protocol.matches(scheme)) return true;
    }
    return false;
}

}  // namespace

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view text) {
    std::string repaired;
    // The view may point into the repaired string, which therefore has to outlive the parsing
    // below.
    std::string_view input = text;
    if (!is_valid_utf8(text)) {
        append_utf8_repaired(repaired, text);
        input = repaired;
    }
    // The parser needs this answer in the middle of its run, right after it has found the
    // protocol's end, so the protocol is compiled once here and again below for the pattern
    // itself.
    const pattern_detail::ProtocolCheck protocol_is_special = [](std::string_view protocol) -> std::optional<bool> {
        auto compiled = compile_component(UrlPattern::protocol, protocol, false);
        if (!compiled) return std::nullopt;
        return matches_special_scheme(detail::WildcardText(std::move(compiled->pieces)));
    };
    auto parts = pattern_detail::parse_constructor_string(input, protocol_is_special);
    if (!parts) return std::unexpected(parts.error());
    auto& given = *parts;

    // Absent parts match anything; so do an empty search or hash, and a bare or empty path.
    for (const Component c : {username, password, hostname, port}) {
        if (!given[c]) given[c].emplace(1, '*');
    }
    for (const Component c : {search, hash}) {
        if (!given[c] || given[c]->empty()) given[c].emplace(1, '*');
    }
    if (!given[pathname] || given[pathname]->empty() || *given[pathname] == "/") given[pathname].emplace(1, '*');
    if (!given[protocol]) return std::unexpected(UrlPatternError::invalid_constructor_string);

    UrlPattern pattern;
    // Keeps the text as the caller gave it, before any UTF-8 repair.
    pattern.source_ = text;
    auto protocol_part = compile_component(protocol, *given[protocol], false);
    if (!protocol_part) return std::unexpected(protocol_part.error());
    pattern.matchers_[protocol] = detail::WildcardText(protocol_part->pieces);
    // Has to come before the loop below, where every other component is compiled with this flag.
    const bool special = matches_special_scheme(pattern.matchers_[protocol]);
    pattern.components_[protocol] = std::move(protocol_part->text);

    for (const Component c : {username, password, hostname, port, pathname, search, hash}) {
        auto part = compile_component(c, *given[c], special);
        if (!part) return std::unexpected(part.error());
        if (c == port) {
            // A port equal to the scheme's default is written as none, as the URL parser does.
            const auto default_number = default_port(pattern.components_[protocol]);
            if (default_number && part->pieces.size() == 1 && part->text == std::to_string(*default_number)) {
                part->text.clear();
                part->pieces = {std::string()};
            }
        }
        pattern.matchers_[c] = detail::WildcardText(std::move(part->pieces));
        pattern.components_[c] = std::move(part->text);
    }
    return pattern;
}

// Every component has to match, and the first mismatch ends the test. An absent port, query or
// fragment is compared as empty text, so a missing query and an empty one are treated alike.
bool UrlPattern::matches(const Url& url) const {
    if (!matchers_[protocol].matches(url.scheme_)) return false;
    const Url::Host& host = url.host_;
    if (host.kind == Url::HostKind::ipv4 || host.kind == Url::HostKind::ipv6) {
        std::string serialized;
        // Address hosts are written out by the same function that canonicalised the pattern's
        // hostname, so both sides use one spelling.
        append_host(serialized, host);
        if (!matchers_[hostname].matches(serialized)) return false;
    } else if (!matchers_[hostname].matches(host.text)) {
        return false;
    }
    const std::string port_text = url.port_ ? std::to_string(*url.port_) : std::string();
    return matchers_[port].matches(port_text) && matchers_[pathname].matches(url.path_view()) &&
           matchers_[search].matches(url.query_ ? std::string_view(*url.query_) : std::string_view()) &&
           matchers_[hash].matches(url.fragment_ ? std::string_view(*url.fragment_) : std::string_view()) &&
           matchers_[username].matches(url.username_) && matchers_[password].matches(url.password_);
}

}  // namespace fw
