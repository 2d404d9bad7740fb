/*
 * Lists a key's string values as UTF-8. The key is asked once for its value count and largest
 * sizes, two buffers are sized from the answer, and the loop reuses them for each index. A value
 * that cannot be read or has another type is skipped without ending the loop.
 */
#include "layouts/registry_strings.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "layouts/utf16_text.hpp"

namespace talvex {

namespace {

namespace reg = fw::registry;

// A plain cast would wrap 4294967297 to 1; the clamp gives the largest 32-bit length instead.
std::uint32_t buffer_length(std::size_t size) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

// Registry strings are little-endian UTF-16; an odd last byte is not part of any unit.
std::u16string data_units(const std::vector<std::uint8_t>& data, std::uint32_t length) {
    // The length must not exceed the data's size, as the loop does not check. A length of 5 gives
    // 2 units, and the bytes AC 20 become 0x20AC.
    std::u16string units(length / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return units;
}

}  // namespace

std::vector<RegistryString> read_registry_strings(reg::Registry& registry, std::u16string_view path) {
    std::vector<RegistryString> entries;
    std::unique_ptr<reg::Key> key;
    if (registry.open_current_user_key(path, reg::key_read, key) != reg::error_success || !key) return entries;

    reg::KeyInfo info;
    if (key->query_info(info) != reg::error_success) return entries;

    // Sized once from the query: a value that grew since is skipped, never re-read.
    std::vector<char16_t> name(std::size_t{info.max_value_name_len} + 1);
    std::vector<std::uint8_t> data(std::size_t{info.max_value_data_len} + 2);
    const std::uint32_t name_capacity = buffer_length(name.size());
    const std::uint32_t data_capacity = buffer_length(data.size());

    for (std::uint32_t index = 0; index < info.values; ++index) {
        // Both lengths go in as capacities and come back as the lengths used, so they are set
        // afresh each round; otherwise a short value would shrink the room for the next one.
        std::uint32_t name_len = name_capacity;
        std::uint32_t data_len = data_capacity;
        std::uint32_t type = reg::reg_none;
        if (key->enum_value(index, name, name_len, type, data, data_len) != reg::error_success) continue;
        if (type != reg::reg_sz) continue;

        // The returned length is capped at the buffer, which keeps data_units within its bounds.
        std::u16string text = data_units(data, std::min(data_len, data_capacity));
        while (!text.empty() && text.back() == u'\0') text.pop_back();
        std::u16string_view value_name(name.data(), std::min(name_len, name_capacity));
        entries.push_back(RegistryString{utf16_to_utf8(value_name), utf16_to_utf8(text)});
    }
    return entries;
}

}  // namespace talvex
