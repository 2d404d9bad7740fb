#pragma once

// An in-memory HKEY_CURRENT_USER with the semantics of RegOpenKeyExW, RegQueryInfoKeyW,
// RegEnumValueW and RegCloseKey. Key and value names compare case-insensitively (ASCII), as the
// registry's do; values enumerate in the order they were first set. Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/registry.hpp"

namespace fw::fake {

// The UTF-16LE bytes of exactly these code units (add u'\0' yourself for a stored NUL).
[[nodiscard]] std::vector<std::uint8_t> utf16_bytes(std::u16string_view text);

struct RegistryData;

class FakeRegistry final : public registry::Registry {
public:
    FakeRegistry();

    void add_key(std::u16string_view path);
    void remove_key(std::u16string_view path);
    // Adds the key when missing; replaces a value of the same name in place.
    void set_value(std::u16string_view key, std::u16string_view name, std::uint32_t type,
                   std::vector<std::uint8_t> data);
    void remove_value(std::u16string_view key, std::u16string_view name);

    void fail_open(std::u16string_view key, registry::Status status);
    void fail_query_info(std::u16string_view key, registry::Status status);
    // Runs once, right after the next successful query_info (e.g. to grow a value).
    void after_next_query_info(std::function<void()> hook);

    // Keys opened and not yet closed.
    [[nodiscard]] std::size_t open_keys() const;

    registry::Status open_current_user_key(std::u16string_view subkey, std::uint32_t access,
                                           std::unique_ptr<registry::Key>& key) override;

private:
    std::shared_ptr<RegistryData> shared_;
};

}  // namespace fw::fake
