// Every input parses or fails; a parsed URL's serialization parses again to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/url.hpp"

namespace {

void check_round_trip(const fw::Url& url) {
    const std::string href = url.href();
    const auto again = fw::Url::parse(href);
    if (!again || again->href() != href) std::abort();
    if (again->origin() != url.origin()) std::abort();
    // An opaque origin serializes as "null" and is the same as no other, not even that of the same
    // URL parsed again. Every other origin must equal its own copy.
    if (fw::same_origin(url, *again) != (url.origin() != "null")) std::abort();
    // Calls every getter and bounds their total length. The factor 2 allows for overlap, since
    // host repeats hostname and port.
    const std::string pieces = url.protocol() + url.username() + url.password() + url.host() + url.hostname() +
                               url.port() + url.pathname() + url.search() + url.hash() + url.scheme();
    if (pieces.size() > href.size() * 2 + 16) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const fw::Url http_base = *fw::Url::parse("https://u:p@app.talvex.example:8443/a/b/c?q#f");
    static const fw::Url file_base = *fw::Url::parse("file:///C:/dir/file");
    static const fw::Url opaque_base = *fw::Url::parse("about:blank");

    // Relative text parses only against a base, so each input is tried with none and with three
    // kinds. The cast gives the list one element type.
    for (const fw::Url* base : {static_cast<const fw::Url*>(nullptr), &http_base, &file_base, &opaque_base}) {
        const auto url = fw::Url::parse(input, base);
        if (url) check_round_trip(*url);
    }

    // Pairs read from any query serialize and read back unchanged.
    const auto pairs = fw::form_urlencoded_parse(input);
    // The pairs are compared, not the query text, since different escapes can spell the same pair.
    if (fw::form_urlencoded_parse(fw::form_urlencoded_serialize(pairs)) != pairs) std::abort();
    return 0;
}
