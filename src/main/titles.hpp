#pragma once

#include <string>

#include "framework/window.hpp"

namespace talvex {

// The page title without white space at its ends, or the product name when nothing is left.
[[nodiscard]] std::string window_title(const std::string& document_title);

// The document-title handler of every window.
void on_title_changed(const fw::Window& window, const std::string& title);

}  // namespace talvex
