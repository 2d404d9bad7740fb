#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace talvex {

// A version read as numbers; std::vector's ordering is the comparison the updater uses
// (first differing number decides, else the longer list is greater).
using VersionNumbers = std::vector<std::uint64_t>;

// Walks the point-separated parts of a version text, one at a time.
class VersionParts {
public:
    explicit VersionParts(std::string_view text) : rest_(text) {}

    // The next part's number; nothing once the parts have run out or at the first part that is
    // not a number (which failed() then reports).
    std::optional<std::uint64_t> next();
    [[nodiscard]] bool failed() const { return failed_; }

private:
    std::string_view rest_;
    bool done_ = false;
    bool failed_ = false;
};

[[nodiscard]] VersionParts version_parts(std::string_view text);

// The numbers of a version text ("v0.248.2", " 1.2 "), or nothing when it is not a valid one.
[[nodiscard]] std::optional<VersionNumbers> parse_version(std::string_view text);

}  // namespace talvex
