/*
 * Parses a version such as "1.2.3-rc.1+build.5" and prints it back. Build metadata is cut off
 * first, then the pre-release, and the rest must be exactly three numbers. A failure returns a
 * message that quotes the entire input.
 */
#include <charconv>

#include "framework/context.hpp"

namespace fw {

namespace {

bool parse_number(std::string_view part, std::uint64_t& out) {
    // Leading zeros are refused: "0" passes, "01" does not.
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // from_chars stops at the first non-digit, so "12x" is caught by the end check; a number too
    // large for 64 bits sets ec.
    return ec == std::errc{} && end == part.data() + part.size();
}

bool valid_identifiers(std::string_view text) {
    if (text.empty()) return false;
    std::size_t start = 0;
    while (true) {
        auto dot = text.find('.', start);
        auto ident = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Catches an empty text between dots and after a final one, as in "rc..1" and "rc.".
        if (ident.empty()) return false;
        for (char c : ident) {
            bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
            if (!ok) return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

std::expected<SemVer, std::string> SemVer::parse(std::string_view text) {
    SemVer v;
    std::string_view rest = text;
    // Has to come before the search for "-", because build metadata may contain hyphens:
    // "1.2.3+a-b" has no pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        v.build = std::string(rest.substr(plus + 1));
        if (!valid_identifiers(v.build)) return std::unexpected("invalid build metadata in version " + std::string(text));
        rest = rest.substr(0, plus);
    }
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        v.pre = std::string(rest.substr(dash + 1));
        if (!valid_identifiers(v.pre)) return std::unexpected("invalid pre-release in version " + std::string(text));
        rest = rest.substr(0, dash);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        auto dot = rest.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return std::unexpected("invalid version " + std::string(text));
        auto part = rest.substr(0, dot);
        if (!parse_number(part, *parts[i])) return std::unexpected("invalid version " + std::string(text));
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return v;
}

std::string SemVer::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre.empty()) out += "-" + pre;
    if (!build.empty()) out += "+" + build;
    return out;
}

}  // namespace fw
