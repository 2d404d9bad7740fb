/*
 * Lets tests fill keys in a map, run the registry readers on them and then look at what was asked
 * for. Opening a path hands out an OpenKey that refers to the stored MemoryKey, through which a
 * reader queries sizes and then fetches values by index. Failures and changes made during reading
 * are set on the key beforehand. Paths, access and buffer lengths are logged in the registry,
 * which must outlive the keys it hands out.
 */
#pragma once

// A registry held in memory, answering like RegOpenKeyExW/RegQueryInfoKeyW/RegEnumValueW.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/registry.hpp"

namespace talvex::test {

namespace reg = fw::registry;

// The data is raw bytes, so a test can store an odd length or leave out the final NUL.
struct MemoryValue {
    std::u16string name;
    std::uint32_t type = reg::reg_sz;
    std::vector<std::uint8_t> data;
};

struct MemoryKey {
    std::vector<MemoryValue> values;
    // Anything but success makes the query fail, although the key still opens.
    reg::Status query_status = reg::error_success;
    // Runs after the information query, to change the key while it is read.
    std::function<void(MemoryKey&)> after_query;
};

inline MemoryKey key_with(std::vector<MemoryValue> values, reg::Status query_status = reg::error_success) {
    MemoryKey key;
    key.values = std::move(values);
    key.query_status = query_status;
    return key;
}

// Little-endian UTF-16 bytes, with no terminating NUL unless the text holds one.
inline std::vector<std::uint8_t> utf16_bytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        // Low byte first: U+65E5 becomes E5 65.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// A REG_SZ value stored, as usual, with its terminating NUL.
inline MemoryValue sz(std::u16string name, std::u16string_view text) {
    // The NUL counts as data, so the text "x" is stored as 4 bytes.
    return {std::move(name), reg::reg_sz, utf16_bytes(std::u16string(text) + u'\0')};
}

class MemoryRegistry : public reg::Registry {
public:
    // The transparent comparison lets find() take a string_view without building a string. Paths
    // match by exact case.
    std::map<std::u16string, MemoryKey, std::less<>> keys;
    std::vector<std::u16string> opened;   // every path asked for
    std::vector<std::uint32_t> access;    // the access asked for, per open
    std::vector<std::size_t> name_spans;  // buffer lengths seen by each enumeration call
    std::vector<std::size_t> data_spans;

    reg::Status open_current_user_key(std::u16string_view subkey, std::uint32_t wanted,
                                      std::unique_ptr<reg::Key>& key) override {
        // Logged before the lookup, so that attempts to open a missing key show up too.
        opened.emplace_back(subkey);
        access.push_back(wanted);
        auto found = keys.find(subkey);
        if (found == keys.end()) return reg::error_file_not_found;
        // Refers to the map's own entry, not a copy, so a change made by after_query is seen by
        // later calls. Map entries stay in place when others are added.
        key = std::make_unique<OpenKey>(*this, found->second);
        return reg::error_success;
    }

private:
    class OpenKey : public reg::Key {
    public:
        OpenKey(MemoryRegistry& owner, MemoryKey& key) : owner_(owner), key_(key) {}

        reg::Status query_info(reg::KeyInfo& info) override {
            // The hook does not run after a failure, and info is left as it was.
            if (key_.query_status != reg::error_success) return key_.query_status;
            info = {};
            info.values = static_cast<std::uint32_t>(key_.values.size());
            for (const MemoryValue& value : key_.values) {
                // Names are measured in UTF-16 units without the NUL, data in bytes. The two
                // maxima may come from different values.
                info.max_value_name_len =
                    std::max(info.max_value_name_len, static_cast<std::uint32_t>(value.name.size()));
                info.max_value_data_len =
                    std::max(info.max_value_data_len, static_cast<std::uint32_t>(value.data.size()));
            }
            // Runs once the sizes are taken, so info describes the key as it was before the
            // change. The hook must not assign the whole key, as that would replace the function
            // while it runs.
            if (key_.after_query) key_.after_query(key_);
            return reg::error_success;
        }

        reg::Status enum_value(std::uint32_t index, std::span<char16_t> name, std::uint32_t& name_len,
                               std::uint32_t& type, std::span<std::uint8_t> data, std::uint32_t& data_len) override {
            // Logged before the checks below, so calls past the end or with buffers too small
            // count as well.
            owner_.name_spans.push_back(name.size());
            owner_.data_spans.push_back(data.size());
            if (index >= key_.values.size()) return reg::error_no_more_items;
            const MemoryValue& value = key_.values[index];
            // On entry the lengths give the room available, and the name needs one unit for its
            // NUL: a name of 3 needs 4. A value that does not fit leaves the buffers and lengths
            // untouched.
            if (value.name.size() + 1 > name_len || value.data.size() > data_len) return reg::error_more_data;
            std::copy(value.name.begin(), value.name.end(), name.begin());
            name[value.name.size()] = u'\0';
            // On return the length leaves out the NUL, so a caller has to reset both lengths
            // before the next call.
            name_len = static_cast<std::uint32_t>(value.name.size());
            std::copy(value.data.begin(), value.data.end(), data.begin());
            data_len = static_cast<std::uint32_t>(value.data.size());
            type = value.type;
            return reg::error_success;
        }

    private:
        MemoryRegistry& owner_;
        MemoryKey& key_;
    };
};

}  // namespace talvex::test
