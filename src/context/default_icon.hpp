#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/context.hpp"
#include "framework/icon_source.hpp"

namespace talvex {

// The icon group the executable carries its window icon under.
inline constexpr std::uint32_t default_icon_resource = 32512;

// A system metric below 1 falls back to 32.
[[nodiscard]] std::int32_t icon_dimension(std::int32_t metric);

// True when there is no pixel or every alpha byte is 0 (the alpha then comes from the mask).
[[nodiscard]] bool needs_mask_alpha(const std::vector<std::uint8_t>& bgra);

// Alpha 255 where the mask pixel's first byte is 0, else 0, over as many pixels as both hold.
void apply_mask_alpha(std::vector<std::uint8_t>& bgra, const std::vector<std::uint8_t>& mask);

// Blue-green-red-alpha to red-green-blue-alpha, in place.
void bgra_to_rgba(std::vector<std::uint8_t>& pixels);

// The executable's icon 32512 as RGBA; none on any failure, silently.
[[nodiscard]] std::optional<fw::RgbaImage> load_default_window_icon();

}  // namespace talvex
