// Label globs: "*" matches any run of characters, every other character itself.

#include "framework/url_pattern.hpp"

namespace fw {

std::expected<Glob, UrlPatternError> Glob::compile(std::string_view pattern) {
    std::vector<std::string> pieces(1);
    for (const char ch : pattern) {
        if (ch == '*') {
            pieces.emplace_back();
        } else {
            pieces.back() += ch;
        }
    }
    Glob glob;
    glob.source_ = pattern;
    glob.matcher_ = detail::WildcardText(std::move(pieces));
    return glob;
}

bool Glob::matches(std::string_view label) const { return matcher_.matches(label); }

}  // namespace fw
