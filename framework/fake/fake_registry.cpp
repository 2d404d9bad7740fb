/*
 * Keeps a registry in memory as a map from folded path to key data, behind one mutex shared by the
 * registry and its open keys. Tests fill in keys, values and failures through FakeRegistry; the
 * code under test opens a key and reads it with query_info() and then enum_value(). Each open
 * FakeKey shares ownership of both the whole store and its own key data, so it stays usable after
 * the key is removed or the FakeRegistry is gone. The hook that runs after a query lets a test
 * change values between those two reads.
 */
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "framework/fake/registry.hpp"

namespace fw::fake {

struct RegistryValue {
    std::u16string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

struct RegistryKeyData {
    std::vector<RegistryValue> values;
    // Kept with the key data, so it also reaches handles that are already open and goes away when
    // the key is removed.
    registry::Status query_info_failure = registry::error_success;
};

struct RegistryData {
    mutable std::mutex mutex;
    std::map<std::u16string, std::shared_ptr<RegistryKeyData>> keys;  // by folded path
    std::map<std::u16string, registry::Status> open_failures;
    // One hook for the whole registry: the first query that succeeds, on whichever key, takes it.
    std::function<void()> after_query_info;
    std::size_t open_keys = 0;
};

namespace {

using registry::Status;

// Folds ASCII letters only; other characters compare exactly.
char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Builds the map key for a path: lower case, with trailing backslashes dropped, so "Software\App\"
// and "software\app" both become "software\app". Each lookup by path must go through here or it
// will miss.
std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    std::ranges::transform(out, out.begin(), fold);
    while (!out.empty() && out.back() == u'\\') {
        out.pop_back();
    }
    return out;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

class FakeKey final : public registry::Key {
public:
    FakeKey(std::shared_ptr<RegistryData> shared, std::shared_ptr<RegistryKeyData> data)
        : shared_(std::move(shared)), data_(std::move(data)) {}
    ~FakeKey() override {
        std::lock_guard lock(shared_->mutex);
        // Balances the increment in open_current_user_key(), so a test can spot a key that was
        // left open.
        --shared_->open_keys;
    }
    FakeKey(const FakeKey&) = delete;
    FakeKey& operator=(const FakeKey&) = delete;

    Status query_info(registry::KeyInfo& info) override {
        std::function<void()> hook;
        {
            std::lock_guard lock(shared_->mutex);
            if (data_->query_info_failure != registry::error_success) {
                // Returns before info is touched and before the hook is taken, so the hook stays
                // armed for a later query.
                return data_->query_info_failure;
            }
            info = {};
            info.values = static_cast<std::uint32_t>(data_->values.size());
            // Name lengths count UTF-16 units without the terminator, data lengths count bytes.
            // Values "Path" with 10 bytes and "Id" with 4 give values 2, max_value_name_len 4 and
            // max_value_data_len 10.
            for (const auto& value : data_->values) {
                info.max_value_name_len =
                    std::max(info.max_value_name_len, static_cast<std::uint32_t>(value.name.size()));
                info.max_value_data_len =
                    std::max(info.max_value_data_len, static_cast<std::uint32_t>(value.data.size()));
            }
            hook = std::exchange(shared_->after_query_info, nullptr);
        }
        // Called after the lock is released, because the hook may call set_value() or
        // remove_value(), which lock the same mutex. The caller still receives the sizes measured
        // before the change.
        if (hook) {
            hook();
        }
        return registry::error_success;
    }

    Status enum_value(std::uint32_t index, std::span<char16_t> name, std::uint32_t& name_len, std::uint32_t& type,
                      std::span<std::uint8_t> data, std::uint32_t& data_len) override {
        std::lock_guard lock(shared_->mutex);
        if (index >= data_->values.size()) {
            return registry::error_no_more_items;
        }
        const auto& value = data_->values[index];
        // The room is the smaller of the length the caller claims and the real span, so a wrong
        // length cannot cause a write past the buffer.
        std::size_t name_room = std::min<std::size_t>(name_len, name.size());
        // The terminator needs a unit of its own: a 4-unit name fits in 5 units but not in 4. On
        // this failure no output is changed.
        if (value.name.size() + 1 > name_room) {
            return registry::error_more_data;
        }
        std::size_t data_room = std::min<std::size_t>(data_len, data.size());
        type = value.type;
        if (value.data.size() > data_room) {
            // Reports the size needed so the caller can grow its buffer: 10 bytes of data with
            // room for 8 sets data_len to 10. The type is set by then, but the name and its length
            // are not.
            data_len = static_cast<std::uint32_t>(value.data.size());
            return registry::error_more_data;
        }
        std::ranges::copy(value.name, name.begin());
        name[value.name.size()] = u'\0';
        name_len = static_cast<std::uint32_t>(value.name.size());
        std::ranges::copy(value.data, data.begin());
        data_len = static_cast<std::uint32_t>(value.data.size());
        return registry::error_success;
    }

private:
    std::shared_ptr<RegistryData> shared_;
    std::shared_ptr<RegistryKeyData> data_;
};

}  // namespace

// Lays the text out as little-endian bytes, whatever the host order: 0x20AC becomes AC 20. No
// terminator is added; a caller that wants one includes it in the text.
std::vector<std::uint8_t> utf16_bytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

FakeRegistry::FakeRegistry() : shared_(std::make_shared<RegistryData>()) {}

void FakeRegistry::add_key(std::u16string_view path) {
    std::lock_guard lock(shared_->mutex);
    auto& key = shared_->keys[folded(path)];
    if (!key) {
        key = std::make_shared<RegistryKeyData>();
    }
}

void FakeRegistry::remove_key(std::u16string_view path) {
    std::lock_guard lock(shared_->mutex);
    shared_->keys.erase(folded(path));
}

void FakeRegistry::set_value(std::u16string_view key, std::u16string_view name, std::uint32_t type,
                             std::vector<std::uint8_t> data) {
    // Called before the lock is taken, since add_key() locks the same non-recursive mutex.
    add_key(key);
    std::lock_guard lock(shared_->mutex);
    auto& values = shared_->keys[folded(key)]->values;
    auto found = std::ranges::find_if(values, [&](const RegistryValue& v) { return same_name(v.name, name); });
    // A match in any ASCII case is overwritten in place, keeping its first spelling and its
    // enumeration index. A new name goes to the end.
    if (found != values.end()) {
        found->type = type;
        found->data = std::move(data);
    } else {
        values.push_back({std::u16string(name), type, std::move(data)});
    }
}

void FakeRegistry::remove_value(std::u16string_view key, std::u16string_view name) {
    std::lock_guard lock(shared_->mutex);
    if (auto found = shared_->keys.find(folded(key)); found != shared_->keys.end()) {
        std::erase_if(found->second->values, [&](const RegistryValue& v) { return same_name(v.name, name); });
    }
}

// The key need not exist, and the failure stays for later opens too.
void FakeRegistry::fail_open(std::u16string_view key, registry::Status status) {
    std::lock_guard lock(shared_->mutex);
    shared_->open_failures[folded(key)] = status;
}

void FakeRegistry::fail_query_info(std::u16string_view key, registry::Status status) {
    add_key(key);
    std::lock_guard lock(shared_->mutex);
    shared_->keys[folded(key)]->query_info_failure = status;
}

void FakeRegistry::after_next_query_info(std::function<void()> hook) {
    std::lock_guard lock(shared_->mutex);
    shared_->after_query_info = std::move(hook);
}

std::size_t FakeRegistry::open_keys() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->open_keys;
}

registry::Status FakeRegistry::open_current_user_key(std::u16string_view subkey, std::uint32_t /*access*/,
                                                     std::unique_ptr<registry::Key>& key) {
    std::lock_guard lock(shared_->mutex);
    auto path = folded(subkey);
    // Checked before the lookup, so an injected status wins whether or not the key exists. The
    // caller's key pointer is set only on success.
    if (auto failure = shared_->open_failures.find(path); failure != shared_->open_failures.end()) {
        return failure->second;
    }
    auto found = shared_->keys.find(path);
    if (found == shared_->keys.end()) {
        return registry::error_file_not_found;
    }
    ++shared_->open_keys;
    key = std::make_unique<FakeKey>(shared_, found->second);
    return registry::error_success;
}

}  // namespace fw::fake
