// IPv4 hosts: every numeric form the URL Standard admits (1 to 4 parts, decimal, octal with a
// leading 0, hexadecimal with 0x), and their dotted-decimal serialization.

#include <array>

#include "url_internal.hpp"

namespace fw::url_detail {
namespace {

// Above every value an address may take, so that long numbers saturate instead of overflowing.
constexpr std::uint64_t too_big = std::uint64_t{1} << 40;

// Reads one part in the radix its prefix selects: "0x1F" gives 31, "017" gives 15, and "09" fails
// because 9 is no octal digit. A lone "0" is too short for the octal branch and stays decimal,
// while "0x" with nothing after it skips the loop and yields 0.
std::optional<std::uint64_t> parse_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned digit = 0;
        if (radix == 16 && is_ascii_hex(c)) {
            digit = static_cast<unsigned>(hex_value(c));
        } else if (radix == 10 && is_ascii_digit(c)) {
            digit = c - '0';
        } else if (radix == 8 && c >= '0' && c <= '7') {
            digit = c - '0';
        } else {
            return std::nullopt;
        }
        // Once value reaches too_big it stops growing, but the loop still checks the remaining
        // digits, so a long part with a bad digit fails. The result stays below 2^44, which fits
        // 64 bits and is still too large for the range checks in parse_ipv4.
        if (value < too_big) value = value * radix + digit;
    }
    return value;
}

}  // namespace

bool ends_in_number(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') {
        if (domain.size() == 1) return false;
        domain.remove_suffix(1);
    }
    const auto dot = domain.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    if (last.empty()) return false;
    bool digits = true;
    for (char ch : last) digits = digits && is_ascii_digit(static_cast<unsigned char>(ch));
    // The digit test stands apart from parse_number because that rejects "09" as octal, yet such a
    // label still counts as a number here.
    if (digits) return true;
    return parse_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
    if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = input.find('.', start);
        const auto part = input.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (count == numbers.size()) return std::nullopt;
        const auto n = parse_number(part);
        if (!n) return std::nullopt;
        numbers[count++] = *n;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    const std::uint64_t last = numbers[count - 1];
    // The last part fills the 5 - count bytes left over: "127.1" has count 2, so 1 must be below
    // 2^24, and the address becomes 127 * 2^24 + 1, that is 127.0.0.1.
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
    for (int i = 3; i >= 0; --i) {
        out += std::to_string((address >> (8 * i)) & 0xFF);
        if (i != 0) out += '.';
    }
}

}  // namespace fw::url_detail
