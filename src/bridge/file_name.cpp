/*
 * Derives a save dialog's suggested name and file type from the text the page sends, and finds the
 * last component of a path. safe_file_name cuts at the last separator, then filters and trims
 * whole code points between decode_utf8 and encode_utf8. save_file_type does not see that result:
 * it reads the raw name through last_component, so the type comes from the extension as sent. The
 * view last_component returns points into its argument and must not outlive that text.
 */
#include "bridge/file_name.hpp"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "bridge/utf8.hpp"

namespace talvex {
namespace {

bool is_separator(char c, PathStyle style) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }

// Control characters and the punctuation Windows forbids in file names. The two separators are not
// listed because safe_file_name has already cut them away.
bool is_dropped(char32_t c) {
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    switch (c) {
        case U'"': case U'*': case U':': case U'<': case U'>': case U'?': case U'|':
            return true;
        default:
            return false;
    }
}

template <class Pred>
std::u32string_view trim(std::u32string_view s, Pred pred) {
    while (!s.empty() && pred(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && pred(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The length of a leading Windows prefix: a drive letter with its colon, or "\\server\share".
std::size_t windows_prefix(std::string_view path) {
    if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
        return 2;
    }
    if (path.size() < 2 || !is_separator(path[0], PathStyle::windows) || !is_separator(path[1], PathStyle::windows)) {
        return 0;
    }
    auto component_end = [&](std::size_t from) {
        while (from < path.size() && !is_separator(path[from], PathStyle::windows)) {
            ++from;
        }
        return from;
    };
    // For "\\srv\docs\a.txt" server_end is 5 and share_end is 10, which leaves "\a.txt" for
    // last_component.
    const std::size_t server_end = component_end(2);
    // A missing server name, or a server with nothing after it, is no prefix, so its text is then
    // read as ordinary components.
    if (server_end == 2 || server_end >= path.size()) {
        return 0;
    }
    const std::size_t share_end = component_end(server_end + 1);
    if (share_end == server_end + 1) {
        return 0;
    }
    return share_end;
}

// Upper case with the full case mapping of the root locale; the length may change.
std::string to_upper(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t units = 0;
    // Each conversion runs twice: with no room it only measures, then it fills a string of that
    // size. Measuring leaves an overflow error in status, and ICU functions do nothing when they
    // are handed a failure, hence the reset before each call.
    u_strFromUTF8WithSub(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string source(static_cast<std::size_t>(units), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(source.data(), units, nullptr, text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD,
                         nullptr, &status);

    status = U_ZERO_ERROR;
    // Measured anew, as upper case can be longer: "ß" becomes "SS".
    const std::int32_t upper_units = u_strToUpper(nullptr, 0, source.data(), units, "", &status);
    std::u16string upper(static_cast<std::size_t>(upper_units), u'\0');
    status = U_ZERO_ERROR;
    u_strToUpper(upper.data(), upper_units, source.data(), units, "", &status);

    status = U_ZERO_ERROR;
    std::int32_t bytes = 0;
    u_strToUTF8(nullptr, 0, &bytes, upper.data(), upper_units, &status);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), bytes, nullptr, upper.data(), upper_units, &status);
    return out;
}

}  // namespace

std::string safe_file_name(std::string_view name) {
    // Both separators count on every platform. A name that ends in one leaves nothing and comes
    // out as "export".
    if (const auto cut = name.find_last_of("/\\"); cut != std::string_view::npos) {
        name.remove_prefix(cut + 1);
    }
    std::u32string kept;
    for (const char32_t c : decode_utf8(name)) {
        if (!is_dropped(c)) {
            kept.push_back(c);
        }
    }
    // White space first, then dots: a blank inside a dot at either end stays.
    std::u32string_view result = trim(std::u32string_view(kept), is_white_space);
    result = trim(result, [](char32_t c) { return c == U'.'; });
    if (result.empty()) {
        return "export";
    }
    return encode_utf8(result);
}

std::optional<std::string_view> last_component(std::string_view path, PathStyle style) {
    if (style == PathStyle::windows) {
        path.remove_prefix(windows_prefix(path));
    }
    while (!path.empty()) {
        std::size_t start = path.size();
        while (start > 0 && !is_separator(path[start - 1], style)) {
            --start;
        }
        const std::string_view component = path.substr(start);
        // Refused rather than resolved against the component before it.
        if (component == "..") {
            return std::nullopt;
        }
        if (!component.empty() && component != ".") {
            return component;
        }
        // Drops the separator along with the component, so each round shortens the path. "a/b/./"
        // passes over an empty component and then ".", and gives "b".
        path = path.substr(0, start == 0 ? 0 : start - 1);
    }
    return std::nullopt;
}

std::optional<fw::FileType> save_file_type(std::string_view name) {
    const auto file_name = last_component(name, PathStyle::windows);
    if (!file_name) {
        return std::nullopt;
    }
    const auto dot = file_name->rfind('.');
    // A leading dot alone starts no extension: ".profile" has no type, while "a.tar.gz" gives "GZ"
    // with "gz".
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view extension = file_name->substr(dot + 1);
    return fw::FileType{to_upper(extension), {std::string(extension)}};
}

}  // namespace talvex
