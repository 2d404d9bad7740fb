#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/dialogs.hpp"

namespace talvex {

// The page's suggestion made into a name the save dialog can offer; never empty.
[[nodiscard]] std::string safe_file_name(std::string_view name);

enum class PathStyle {
    windows,  // "/" and "\" separate; a drive ("C:") or a "\\server\share" prefix is no component
    posix,    // "/" separates
};

// The last component of a path once empty and "." components are passed over; none when that
// component is ".." or no component is left.
[[nodiscard]] std::optional<std::string_view> last_component(std::string_view path, PathStyle style);

// The dialog's file type for the name as the page sent it, read as a Windows path: none, or one
// type named by the upper-cased extension with the extension as written.
[[nodiscard]] std::optional<fw::FileType> save_file_type(std::string_view name);

}  // namespace talvex
