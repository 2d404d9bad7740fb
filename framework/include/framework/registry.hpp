#pragma once

// Read-only access to the current user's registry, shaped like the Win32 calls the shell makes.
// Platforms without a registry report every key as missing.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace fw::registry {

using Status = std::int32_t;
inline constexpr Status error_success = 0;
inline constexpr Status error_file_not_found = 2;
inline constexpr Status error_access_denied = 5;
inline constexpr Status error_more_data = 234;
inline constexpr Status error_no_more_items = 259;

inline constexpr std::uint32_t key_read = 0x20019;

inline constexpr std::uint32_t reg_none = 0;
inline constexpr std::uint32_t reg_sz = 1;
inline constexpr std::uint32_t reg_expand_sz = 2;
inline constexpr std::uint32_t reg_binary = 3;
inline constexpr std::uint32_t reg_dword = 4;
inline constexpr std::uint32_t reg_multi_sz = 7;

struct KeyInfo {
    std::uint32_t values = 0;
    std::uint32_t max_value_name_len = 0;  // UTF-16 units, terminating NUL not counted
    std::uint32_t max_value_data_len = 0;  // bytes
};

// An open key; closed when destroyed (RegCloseKey).
class Key {
public:
    virtual ~Key() = default;
    virtual Status query_info(KeyInfo& info) = 0;
    // As RegEnumValueW: `name_len` holds the name buffer's length in units and receives the
    // name's length without NUL; `data_len` holds the data buffer's length in bytes and
    // receives the data's length.
    virtual Status enum_value(std::uint32_t index, std::span<char16_t> name, std::uint32_t& name_len,
                              std::uint32_t& type, std::span<std::uint8_t> data, std::uint32_t& data_len) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // As RegOpenKeyExW on HKEY_CURRENT_USER.
    virtual Status open_current_user_key(std::u16string_view subkey, std::uint32_t access,
                                         std::unique_ptr<Key>& key) = 0;
};

}  // namespace fw::registry
