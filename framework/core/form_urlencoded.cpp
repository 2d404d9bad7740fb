// application/x-www-form-urlencoded serializer and parser.

#include "url_internal.hpp"

namespace fw {

using namespace url_detail;

namespace {

// Repairs ill-formed UTF-8 before encoding. value is then pointed at the local string, which
// therefore has to live until the loop ends.
void append_form_encoded(std::string& out, std::string_view value) {
    std::string repaired;
    if (!is_valid_utf8(value)) {
        append_utf8_repaired(repaired, value);
        value = repaired;
    }
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += '+';
        } else if (in_encode_set(c, EncodeSet::form_urlencoded)) {
            append_percent_encoded(out, c);
        } else {
            out += ch;
        }
    }
}

// Plus signs must become spaces before the escapes are decoded: "a%2Bb+c" gives "a+b c", while the
// other order would turn the escaped plus into a space as well. UTF-8 is checked last, because
// escapes can produce ill-formed bytes.
std::string form_decode(std::string_view bytes) {
    std::string plus_as_space(bytes);
    for (char& ch : plus_as_space) {
        if (ch == '+') ch = ' ';
    }
    const std::string decoded = percent_decode(plus_as_space);
    if (is_valid_utf8(decoded)) return decoded;
    std::string out;
    append_utf8_repaired(out, decoded);
    return out;
}

}  // namespace

std::string form_urlencode(std::string_view value) {
    std::string out;
    out.reserve(value.size() + value.size() / 2);
    append_form_encoded(out, value);
    return out;
}

std::string form_urlencoded_serialize(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        // Each pair adds at least "=", so out is empty only before the first one.
        if (!out.empty()) out += '&';
        append_form_encoded(out, name);
        out += '=';
        append_form_encoded(out, value);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> form_urlencoded_parse(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // A start equal to the size is still valid for substr and gives an empty sequence, which is
    // skipped. An empty query thus yields no pairs.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view sequence = query.substr(start, end - start);
        if (!sequence.empty()) {
            const auto eq = sequence.find('=');
            // Just the first "=" splits, so "a=b=c" gives "a" and "b=c"; without one, eq is npos
            // and the name takes the entire sequence.
            const std::string_view name = sequence.substr(0, eq);
            const std::string_view value = eq == std::string_view::npos ? std::string_view{} : sequence.substr(eq + 1);
            pairs.emplace_back(form_decode(name), form_decode(value));
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace fw
