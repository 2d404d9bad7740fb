/*
 * Turns a page's title into the window's title, with a fallback so that a blank title never leaves
 * the window unnamed.
 */
#include "main/titles.hpp"

#include "text/white_space.hpp"

namespace talvex {

std::string window_title(const std::string& document_title) {
    auto trimmed = trim_white_space(document_title);
    return trimmed.empty() ? std::string("Talvex Terminal") : std::string(trimmed);
}

void on_title_changed(const fw::Window& window, const std::string& title) { (void)window.set_title(window_title(title)); }

}  // namespace talvex
