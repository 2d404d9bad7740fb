#pragma once

// The directory of an .ico file and the choice of the image for a size, as LoadImageW makes it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fw::gtk {

struct IcoImage {
    std::uint32_t width = 0;   // 256 for a 0 in the directory
    std::uint32_t height = 0;
    std::uint16_t bit_count = 0;
    std::span<const std::uint8_t> data;  // a PNG or a DIB
};

// None when the bytes are no icon file or an entry lies outside them.
[[nodiscard]] std::optional<std::vector<IcoImage>> read_ico(std::span<const std::uint8_t> bytes);

// The exact size if there is one, else the smallest larger one, else the largest; deeper
// colour wins among equal sizes.
[[nodiscard]] std::optional<IcoImage> best_ico_image(const std::vector<IcoImage>& images, std::uint32_t width,
                                                     std::uint32_t height);

}  // namespace fw::gtk
