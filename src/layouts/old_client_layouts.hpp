#pragma once

#include <string_view>
#include <vector>

#include "framework/registry.hpp"
#include "layouts/desktop_layout.hpp"

namespace talvex {

// Where the previous desktop client kept its workspaces and its last desktop.
inline constexpr std::u16string_view old_client_key = u"Software\\terminal\\terminal-client";

// The saved workspaces sorted by name, then the last desktop (named "DESKTOP") if there is one.
// Never fails: an empty list means there is nothing to import.
std::vector<DesktopLayout> read_old_client_layouts(fw::registry::Registry& registry);

}  // namespace talvex
