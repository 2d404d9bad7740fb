// Matching of texts with "*" wildcards, shared by URL pattern components and label globs.

#include "framework/url_pattern.hpp"

namespace fw::detail {

bool WildcardText::matches(std::string_view text) const {
    if (pieces_.size() == 1) return text == pieces_.front();
    const std::string& first = pieces_.front();
    const std::string& last = pieces_.back();
    if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) {
        return false;
    }
    // Taking each middle piece at its leftmost place leaves the most room for the rest.
    std::size_t pos = first.size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
        const std::string& piece = pieces_[i];
        if (piece.empty()) continue;
        const auto found = text.substr(pos, end - pos).find(piece);
        if (found == std::string_view::npos) return false;
        pos += found + piece.size();
    }
    return true;
}

}  // namespace fw::detail
