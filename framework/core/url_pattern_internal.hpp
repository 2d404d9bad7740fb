#pragma once

// The URL pattern constructor-string parser, shared by the pattern compiler.

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/url_pattern.hpp"

namespace fw::pattern_detail {

// Component texts as written, each absent when the constructor string did not give it.
using Components = std::array<std::optional<std::string>, UrlPattern::count>;

// Tells whether a protocol text matches one of the special schemes; none when it does not compile.
using ProtocolCheck = std::function<std::optional<bool>(std::string_view protocol)>;

// Splits a constructor string such as "https://app.example/*" into its component texts. Input
// using the pattern syntax outside this subset (named groups, regular expressions, "{}" groups)
// is refused here, since every such token would land in a component.
[[nodiscard]] std::expected<Components, UrlPatternError> parse_constructor_string(
    std::string_view input, const ProtocolCheck& protocol_is_special);

}  // namespace fw::pattern_detail
