#include "update/version.hpp"

#include <limits>

#include "update/white_space.hpp"

namespace talvex {
namespace {

// An optional "+", then one or more ASCII digits, within 64 bits.
std::optional<std::uint64_t> part_number(std::string_view part) {
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> VersionParts::next() {
    if (done_) return std::nullopt;
    auto point = rest_.find('.');
    auto part = rest_.substr(0, point);
    if (point == std::string_view::npos) {
        done_ = true;
    } else {
        rest_.remove_prefix(point + 1);
    }
    auto number = part_number(part);
    if (!number) {
        done_ = true;
        failed_ = true;
    }
    return number;
}

VersionParts version_parts(std::string_view text) { return VersionParts(text); }

std::optional<VersionNumbers> parse_version(std::string_view text) {
    text = trim_white_space(text);
    while (text.starts_with('v')) text.remove_prefix(1);
    VersionNumbers numbers;
    auto parts = version_parts(text);
    while (auto number = parts.next()) numbers.push_back(*number);
    if (parts.failed()) return std::nullopt;
    return numbers;
}

}  // namespace talvex
