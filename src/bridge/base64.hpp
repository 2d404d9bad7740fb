#pragma once

#include <optional>
#include <string_view>

#include "bridge/payload_buffer.hpp"

namespace talvex {

// Strict standard base64 (RFC 4648 alphabet, "=" fill only at the end, at most two of them,
// length a multiple of 4). The leftover bits of the last group are not tested.
[[nodiscard]] std::optional<Bytes> decode_base64(std::string_view text);

}  // namespace talvex
