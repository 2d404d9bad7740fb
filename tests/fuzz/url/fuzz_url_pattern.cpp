// Every pattern text compiles or fails; matching never crashes. The input's first line is the
// pattern, the rest a URL to match it against.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string_view pattern_text = input.substr(0, newline);
    const std::string_view url_text = newline == std::string_view::npos ? input : input.substr(newline + 1);

    static const fw::Url app = *fw::Url::parse("https://app.talvex.example/desk?id=7#top");
    const auto pattern = fw::UrlPattern::compile(pattern_text);
    if (pattern) {
        (void)pattern->matches(app);
        if (const auto url = fw::Url::parse(url_text)) (void)pattern->matches(*url);
    }

    // A glob matches its own text: each "*" can stand for itself.
    const auto glob = fw::Glob::compile(pattern_text);
    if (!glob || !glob->matches(pattern_text)) std::abort();
    (void)glob->matches(url_text);
    return 0;
}
