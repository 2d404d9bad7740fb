/*
 * Answers page requests from the asset table, with a content type and, for keys ending in ".html",
 * a content security policy. The request path is trimmed, decoded and repaired, then tried as up
 * to four keys, the last being the index page. The content type is judged from the body first and
 * from the requested path second. The policy is parsed from the configuration for each such page
 * and, unless that is disabled, extended with the page's hashes.
 */
#include "framework/local_pages.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a final "%4" stays. "%41" gives 4 * 16 + 1 =
        // 65, an "A". Decoded bytes are not scanned again: "%2541" ends as "%41".
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every maximal ill-formed subsequence becomes one U+FFFD, as the UTF-8 decoder of the
// Encoding Standard does.
std::string valid_utf8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += bytes[i++];
            continue;
        }
        // lower and upper bound the next continuation byte. They are narrower just for the first
        // one after E0, ED, F0 and F4, which shuts out overlong forms, surrogates and values above
        // U+10FFFF.
        std::size_t needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        } else {
            // 80 to C1 and F5 to FF cannot begin a sequence, so such a byte is replaced on its
            // own.
            out += replacement;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        bool complete = true;
        // end stops at the first byte that does not fit, and the outer loop resumes there: E2 82
        // 41 gives one U+FFFD and then "A". It starts at i + 1, so each round makes progress.
        for (std::size_t k = 0; k < needed; ++k, ++end) {
            if (end >= bytes.size()) {
                complete = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[end]);
            if (next < lower || next > upper) {
                complete = false;
                break;
            }
            lower = 0x80;
            upper = 0xBF;
        }
        if (complete) {
            out += bytes.substr(i, end - i);
        } else {
            out += replacement;  // the offending byte, if any, starts afresh
        }
        i = end;
    }
    return out;
}

// The path of the request: without query and fragment, without one trailing and one leading
// "/", decoded; the page when empty.
std::string request_path(std::string_view path_and_query) {
    // Cut before decoding, so that an escaped "%3F" remains part of the path instead of starting a
    // query.
    auto raw = path_and_query.substr(0, path_and_query.find_first_of("?#"));
    // For "/" this removes the only slash, and the empty rest becomes the index page below.
    if (raw.ends_with('/')) {
        raw.remove_suffix(1);
    }
    auto path = valid_utf8(percent_decode(raw));
    if (path.empty()) {
        return "index.html";
    }
    if (path.starts_with('/')) {
        path.erase(0, 1);
    }
    return path;
}

// Only text is folded to upper case, so prefix must be given in upper case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == (t >= 'a' && t <= 'z' ? static_cast<char>(t - 'a' + 'A') : t);
           });
}

// The HTML patterns of the MIME Sniffing Standard: after leading blanks, one of these followed by
// a blank or ">".
bool looks_like_html(std::string_view body) {
    static constexpr std::array<std::string_view, 17> patterns = {
        "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
        "<A",             "<STYLE", "<TITLE", "<B",      "<BODY",   "<BR", "<P",   "<!--"};
    // An empty or all-blank body makes the search return npos; min then limits the removal to the
    // body's size, as remove_prefix must not go beyond it.
    body.remove_prefix(std::min(body.size(), body.find_first_not_of("\t\n\f\r ")));
    return std::ranges::any_of(patterns, [&](std::string_view pattern) {
        // The size test guarantees a byte after the pattern, and that byte must end the tag name:
        // "<a href" matches "<A", "<abbr>" does not.
        return starts_with_ignoring_case(body, pattern) && body.size() > pattern.size() &&
               (body[pattern.size()] == ' ' || body[pattern.size()] == '>');
    });
}

std::string content_type(std::string_view body, std::string_view path) {
    // The body comes before the name, so a path without an extension that is answered with an HTML
    // page still gets the right type.
    if (looks_like_html(body)) {
        return "text/html";
    }
    const auto dot = path.rfind('.');
    // Without a dot the entire path counts as the extension, so a path of just "js" is JavaScript.
    const auto extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    if (extension == "js") return "text/javascript";
    if (extension == "css") return "text/css";
    if (extension == "html") return "text/html";
    return "application/octet-stream";
}

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

// Splits at semicolons, then at blanks, the first word being the name. "img-src *; ;font-src"
// gives img-src with one source and font-src with none; the blank part is dropped.
std::vector<Directive> parse_policy(std::string_view policy) {
    std::vector<Directive> directives;
    while (!policy.empty()) {
        const auto semicolon = policy.find(';');
        auto text = policy.substr(0, semicolon);
        policy = semicolon == std::string_view::npos ? std::string_view() : policy.substr(semicolon + 1);

        std::vector<std::string> words;
        while (!text.empty()) {
            const auto begin = std::ranges::find_if_not(text, is_blank) - text.begin();
            text.remove_prefix(static_cast<std::size_t>(begin));
            const auto end = static_cast<std::size_t>(std::ranges::find_if(text, is_blank) - text.begin());
            // end is 0 only when nothing but blanks was left; text is then empty and the loop
            // ends.
            if (end > 0) {
                words.emplace_back(text.substr(0, end));
            }
            text.remove_prefix(end);
        }
        if (!words.empty()) {
            directives.push_back({words.front(), {words.begin() + 1, words.end()}});
        }
    }
    return directives;
}

// "'self'" first when missing, then the hash sources in their order.
void extend_directive(std::vector<Directive>& directives, std::string_view name, const std::vector<ScriptHash>& hashes,
                      HashDirective kind) {
    std::vector<std::string> sources;
    for (const auto& hash : hashes) {
        if (hash.directive == kind) {
            sources.push_back(hash.source);
        }
    }
    // Without hashes of this kind the directive is neither created nor given "'self'", so the
    // configured sources stay as they are.
    if (sources.empty()) {
        return;
    }
    auto directive = std::ranges::find(directives, name, &Directive::name);
    if (directive == directives.end()) {
        // Inserting can reallocate the vector, so the iterator has to be taken from the result.
        directive = directives.insert(directives.end(), Directive{std::string(name), {}});
    }
    if (std::ranges::find(directive->sources, "'self'") == directive->sources.end()) {
        directive->sources.emplace_back("'self'");
    }
    directive->sources.insert(directive->sources.end(), sources.begin(), sources.end());
}

// key must be the full table key with its leading slash, since hashes are found by exact match.
// "img-src *" and one script hash H give "img-src *; script-src 'self' H". An empty configured
// policy can still yield a header when there are hashes, and without either the result is empty.
std::string page_policy(const AppContext& context, std::string_view key) {
    auto directives = parse_policy(context.config.csp);
    if (!context.config.csp_modification_disabled) {
        const auto hashes = context.assets.script_hashes(key);
        extend_directive(directives, "script-src", hashes, HashDirective::script_src);
        extend_directive(directives, "style-src", hashes, HashDirective::style_src);
    }
    std::string header;
    for (const auto& directive : directives) {
        if (!header.empty()) {
            header += "; ";
        }
        header += directive.name;
        for (const auto& source : directive.sources) {
            header += ' ';
            header += source;
        }
    }
    return header;
}

}  // namespace

LocalPageResponse serve_local_page(const AppContext& context, std::string_view path_and_query) {
    const auto path = request_path(path_and_query);
    // Exact keys only: nothing outside the table can be named, whatever the path holds.
    const std::array<std::string, 4> keys = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                             "/index.html"};
    // The first key that yields a body wins: "/docs/" is tried as "/docs", "/docs.html",
    // "/docs/index.html" and last "/index.html". An asset that fails to decode counts as absent.
    for (const auto& key : keys) {
        auto body = context.assets.find_asset(key);
        if (!body) {
            continue;
        }
        LocalPageResponse response;
        response.content_type = content_type(*body, path);
        // The key that was found decides here, not the requested path, so a fallback to the index
        // page gets that page's hashes.
        if (key.ends_with(".html")) {
            if (auto policy = page_policy(context, key); !policy.empty()) {
                response.content_security_policy = std::move(policy);
            }
        }
        // Moved last, because content_type above still reads the body.
        response.body = std::move(*body);
        return response;
    }
    // Reached only when the index page could not be loaded either.
    return {.status = 500,
            .content_type = "text/plain",
            .content_security_policy = std::nullopt,
            .body = "asset not found: " + path};
}

}  // namespace fw
