#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/registry.hpp"

namespace talvex {

// One REG_SZ value of a key, decoded to UTF-8.
struct RegistryString {
    std::string name;
    std::string data;  // trailing NUL characters removed

    friend bool operator==(const RegistryString&, const RegistryString&) = default;
};

// Every REG_SZ value of the current user's key at `path`, in the registry's enumeration order.
// Never fails: whatever cannot be read is left out.
std::vector<RegistryString> read_registry_strings(fw::registry::Registry& registry, std::u16string_view path);

}  // namespace talvex
