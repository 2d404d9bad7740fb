#pragma once

// What a later start hands the running one: its arguments (program path first) and working
// directory. On the socket: a 32-bit little-endian length, then that many bytes holding the
// argument count, each argument and the working directory, each text with its own length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fw::gtk {

struct Handover {
    std::vector<std::string> args;
    std::string working_directory;
    friend bool operator==(const Handover&, const Handover&) = default;
};

// Larger hand-overs are refused unread.
inline constexpr std::size_t max_handover_size = 1024 * 1024;

// The whole message, its length prefix included.
[[nodiscard]] std::vector<std::uint8_t> encode_handover(const Handover& handover);
// The bytes after the length prefix; none unless they are exactly one well-formed hand-over.
[[nodiscard]] std::optional<Handover> decode_handover(std::span<const std::uint8_t> body);
[[nodiscard]] std::uint32_t read_length_prefix(std::span<const std::uint8_t, 4> prefix);

}  // namespace fw::gtk
