// IPv6 hosts: pieces, "::" compression and an embedded IPv4 tail; serialization with the
// longest run of zero pieces compressed.

#include <utility>

#include "url_internal.hpp"

namespace fw::url_detail {

// Writes pieces from left to right at piece_index, starting from an all-zero address. On failure
// address may already hold some parsed pieces, so its content counts only when the result is true.
bool parse_ipv6(std::string_view input, std::uint16_t (&address)[8]) {
    for (auto& piece : address) piece = 0;
    const std::size_t n = input.size();
    std::size_t p = 0;
    int piece_index = 0;
    int compress = -1;
    auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

    if (at(p) == ':') {
        if (at(p + 1) != ':') return false;
        p += 2;
        // A leading "::" uses up one piece: address[0] stays 0 and compress, the index of the
        // first piece after the gap, becomes 1.
        compress = ++piece_index;
    }
    while (at(p) != -1) {
        if (piece_index == 8) return false;
        if (at(p) == ':') {
            if (compress != -1) return false;
            ++p;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && at(p) != -1 && is_ascii_hex(static_cast<unsigned char>(at(p)))) {
            value = value * 0x10 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(at(p))));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return false;
            // The digits just read as hexadecimal belong to a decimal number, so go back and read
            // them again.
            p -= length;
            // The IPv4 tail fills two pieces, so it can start at piece 6 at the latest.
            if (piece_index > 6) return false;
            int numbers_seen = 0;
            while (at(p) != -1) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return false;
                    }
                }
                if (at(p) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(p)))) return false;
                while (at(p) != -1 && is_ascii_digit(static_cast<unsigned char>(at(p)))) {
                    const int number = at(p) - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        // A digit after a leading 0 fails, so "01" is no valid part here.
                        return false;
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return false;
                    ++p;
                }
                // Two numbers share a piece: 192.168 gives 192 * 0x100 + 168 = 0xC0A8.
                address[piece_index] =
                    static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return false;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // "1:" fails here; in "1::" the second colon is left for the next round, which sets
            // compress.
            if (at(p) == -1) return false;
        } else if (at(p) != -1) {
            return false;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress != -1) {
        // Moves the pieces after the gap to the end. "1::2" leaves 1 in piece 0 and 2 in piece 2
        // with compress 2, so one swap puts the 2 in piece 7 and a zero in its place.
        int swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return false;
    }
    return true;
}

void append_ipv6(std::string& out, const std::uint16_t (&address)[8]) {
    // The first longest run of two or more zero pieces.
    int compress = -1;
    // Starting at 1 keeps a single zero piece from being compressed, and the strict comparison
    // below keeps the first of equally long runs.
    int best = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && address[j] == 0) ++j;
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j;
    }
    static constexpr char digits[] = "0123456789abcdef";
    bool ignore0 = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore0 && address[i] == 0) continue;
        ignore0 = false;
        if (compress == i) {
            // After the first piece, the piece before the run has already written one ":", so a
            // second completes the "::".
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        const unsigned v = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned d = (v >> shift) & 0xF;
            // Leading zeros are dropped, but the last digit is written regardless, so a zero piece
            // outside the run prints as "0".
            if (d != 0 || started || shift == 0) {
                out += digits[d];
                started = true;
            }
        }
        if (i != 7) out += ':';
    }
}

}  // namespace fw::url_detail
