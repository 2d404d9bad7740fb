#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace talvex {

// Strict standard base64 (RFC 4648 alphabet, "=" fill only at the end, at most two of them,
// length a multiple of 4). The leftover bits of the last group are not tested.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace talvex
