// Any bytes as window.json: reading never crashes, and what was read is written back and
// read again unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "placement/placement_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto saved = talvex::read_window_json(bytes);
    if (!saved) return 0;
    const std::string text = talvex::window_json_text(*saved);
    const auto again = talvex::read_window_json(text);
    if (!again || *again != *saved) __builtin_trap();
    if (talvex::window_json_text(*again) != text) __builtin_trap();
    return 0;
}
