// The text of window.json, written by hand so that every byte is the file format's.

#include <string>

#include "placement/placement_file.hpp"

namespace talvex {
namespace {

// Copies text into a JSON string literal. Only the quote, the backslash and bytes below 0x20 are
// escaped; all others, UTF-8 sequences included, pass through byte by byte, so the result is valid
// JSON only if text is valid UTF-8.
void append_quoted(std::string& out, const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would be negative and fall under the 0x20
        // test below; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The fixed indentation fits an object that is the value of a key four spaces deep, as
// window_json_text places it.
void append_placement(std::string& out, const Placement& placement) {
    out += "{\n      \"x\": " + std::to_string(placement.x);
    out += ",\n      \"y\": " + std::to_string(placement.y);
    out += ",\n      \"width\": " + std::to_string(placement.width);
    out += ",\n      \"height\": " + std::to_string(placement.height);
    out += ",\n      \"maximized\": ";
    out += placement.maximized ? "true" : "false";
    out += "\n    }";
}

}  // namespace

std::string window_json_text(const Saved& saved) {
    std::string out = "{\n  \"arrangements\": ";
    if (saved.arrangements.empty()) {
        out += "{}";
    } else {
        out += '{';
        // The first entry gets a bare line break and later ones a comma before it, so no comma
        // trails the last entry.
        const char* separator = "\n    ";
        for (const auto& [key, placement] : saved.arrangements) {
            out += separator;
            separator = ",\n    ";
            append_quoted(out, key);
            out += ": ";
            append_placement(out, placement);
        }
        out += "\n  }";
    }
    out += ",\n  \"order\": ";
    if (saved.order.empty()) {
        out += "[]";
    } else {
        out += '[';
        const char* separator = "\n    ";
        for (const auto& key : saved.order) {
            out += separator;
            separator = ",\n    ";
            append_quoted(out, key);
        }
        out += "\n  ]";
    }
    // The text ends at the brace, with no final line break.
    out += "\n}";
    return out;
}

}  // namespace talvex
