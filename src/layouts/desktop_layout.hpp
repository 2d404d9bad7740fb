#pragma once

#include <string>
#include <string_view>

namespace talvex {

inline constexpr std::string_view kind_workspace = "workspace";
inline constexpr std::string_view kind_layout = "layout";

// One layout the previous desktop client left in the registry.
struct DesktopLayout {
    std::string name;   // the workspace's value name, or "DESKTOP"
    std::string kind;   // kind_workspace or kind_layout
    std::string value;  // the registry text as read: neither trimmed nor parsed

    friend bool operator==(const DesktopLayout&, const DesktopLayout&) = default;
};

}  // namespace talvex
