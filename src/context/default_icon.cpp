/*
 * Loads the executable's icon at the system's icon size and turns its pixels into RGBA. The colour
 * pixels arrive as BGRA; when none has any alpha, the mask supplies it before the channels are
 * swapped.
 */
#include "context/default_icon.hpp"

#include <algorithm>
#include <utility>

namespace talvex {

std::int32_t icon_dimension(std::int32_t metric) { return metric < 1 ? 32 : metric; }

bool needs_mask_alpha(const std::vector<std::uint8_t>& bgra) {
    // Alpha is the fourth byte of a pixel, so the scan visits bytes 3, 7, 11 and so on.
    for (std::size_t i = 3; i < bgra.size(); i += 4) {
        if (bgra[i] != 0) return false;
    }
    return true;
}

void apply_mask_alpha(std::vector<std::uint8_t>& bgra, const std::vector<std::uint8_t>& mask) {
    // The shorter buffer sets the limit: 64 colour bytes and 40 mask bytes give 10 pixels, and the
    // other 6 keep their alpha.
    std::size_t pixels = std::min(bgra.size(), mask.size()) / 4;
    for (std::size_t p = 0; p < pixels; ++p) bgra[p * 4 + 3] = mask[p * 4] == 0 ? 255 : 0;
}

void bgra_to_rgba(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

std::optional<fw::RgbaImage> load_default_window_icon() {
    auto metrics = fw::icon_source::system_icon_metrics();
    std::int32_t width = icon_dimension(metrics.width);
    std::int32_t height = icon_dimension(metrics.height);

    auto icon = fw::icon_source::load_executable_icon(default_icon_resource, width, height);
    // The load can fail, or succeed with no icon; both are ruled out before the icon is used.
    if (!icon || !*icon || !(*icon)->has_colour_bitmap()) return std::nullopt;

    auto pixels = (*icon)->colour_pixels();
    if (!pixels) return std::nullopt;
    if (needs_mask_alpha(*pixels)) {
        auto mask = (*icon)->mask_pixels();
        if (!mask) return std::nullopt;
        apply_mask_alpha(*pixels, *mask);
    }
    bgra_to_rgba(*pixels);
    return fw::RgbaImage{std::move(*pixels), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace talvex
