#pragma once

// The part of the WHATWG URL Pattern Standard the permission grants rely on, and the label glob.

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/url.hpp"

namespace fw {

enum class UrlPatternError {
    invalid_constructor_string,
    invalid_component,
};

[[nodiscard]] std::string_view describe(UrlPatternError error);

namespace detail {

// A text of fixed pieces with "*" wildcards between them, matched without backtracking: the
// first piece is a prefix, the last a suffix, the others are found leftmost in between.
class WildcardText {
public:
    WildcardText() = default;
    explicit WildcardText(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
    [[nodiscard]] bool matches(std::string_view text) const;

private:
    std::vector<std::string> pieces_{std::string()};  // one more than there are wildcards
};

}  // namespace detail

class UrlPattern {
public:
    // Compiles a constructor string such as "https://app.example/*" once.
    static std::expected<UrlPattern, UrlPatternError> compile(std::string_view text);

    // Matches component by component, never by prefix of the whole text.
    [[nodiscard]] bool matches(const Url& url) const;

    [[nodiscard]] const std::string& source() const { return source_; }

    // A component is a fixed text, or a text with "*" wildcards (each matching any run of
    // characters).
    enum Component : std::size_t { protocol, username, password, hostname, port, pathname, search, hash, count };
    [[nodiscard]] const std::string& component(Component c) const { return components_[c]; }

private:
    std::string source_;
    std::array<std::string, count> components_;
    std::array<detail::WildcardText, count> matchers_;
};

// Glob over window and web-view labels: "*" matches any run of characters, every other
// character itself.
class Glob {
public:
    static std::expected<Glob, UrlPatternError> compile(std::string_view pattern);
    [[nodiscard]] bool matches(std::string_view label) const;
    [[nodiscard]] const std::string& source() const { return source_; }

private:
    std::string source_;
    detail::WildcardText matcher_;
};

}  // namespace fw
