/*
 * Lists the images in an icon file and picks the one that suits a wanted size. read_ico returns
 * spans into the caller's bytes, not copies, so those bytes must outlive the list and the image
 * best_ico_image takes from it.
 */
#include "ico_file.hpp"

#include <algorithm>
#include <tuple>

namespace fw::gtk {

namespace {

// The caller checks the bounds; neither this nor u32 does.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::optional<std::vector<IcoImage>> read_ico(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1) return std::nullopt;
    std::size_t count = u16(bytes, 4);
    // The header takes 6 bytes and each entry 16, so three images need at least 54.
    if (bytes.size() < 6 + count * 16) return std::nullopt;
    std::vector<IcoImage> images;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = 6 + i * 16;
        std::uint32_t size = u32(bytes, entry + 8);
        std::uint32_t offset = u32(bytes, entry + 12);
        // The offset is tested first so that the subtraction cannot wrap; offset + size could
        // overflow 32 bits.
        if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
        IcoImage image;
        image.width = bytes[entry] == 0 ? 256 : bytes[entry];
        image.height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        image.bit_count = u16(bytes, entry + 6);
        image.data = bytes.subspan(offset, size);
        images.push_back(image);
    }
    return images;
}

std::optional<IcoImage> best_ico_image(const std::vector<IcoImage>& images, std::uint32_t width, std::uint32_t height) {
    const IcoImage* best = nullptr;
    auto rank = [&](const IcoImage& image) {
        bool fits = image.width >= width && image.height >= height;
        bool exact = image.width == width && image.height == height;
        // Lower is better: exact, then the smallest that fits, then the largest that does not.
        std::int64_t area = std::int64_t{image.width} * image.height;
        // For 32 x 32 out of 16, 48 and 64 pixel squares the ranks start (2, -256), (1, 2304) and
        // (1, 4096), so 48 wins. The negated depth puts 32 bits before 8, and a full tie keeps the
        // earlier entry.
        return std::tuple(exact ? 0 : fits ? 1 : 2, fits ? area : -area, -static_cast<int>(image.bit_count));
    };
    for (const auto& image : images) {
        if (!best || rank(image) < rank(*best)) best = &image;
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace fw::gtk
