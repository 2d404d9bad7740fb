/*
 * Checks the pure pixel and size helpers behind the default icon, on small buffers of four bytes
 * per pixel that the helpers change in place.
 */
#include <gtest/gtest.h>

#include "context/default_icon.hpp"

namespace talvex {
namespace {

TEST(DefaultIcon, MetricsBelowOneFallBackTo32) {
    EXPECT_EQ(icon_dimension(0), 32);
    EXPECT_EQ(icon_dimension(-5), 32);
    EXPECT_EQ(icon_dimension(1), 1);
    EXPECT_EQ(icon_dimension(48), 48);
}

TEST(DefaultIcon, AlphaComesFromTheMaskOnlyWhenEveryAlphaIsZero) {
    std::vector<std::uint8_t> transparent = {1, 2, 3, 0, 4, 5, 6, 0};
    std::vector<std::uint8_t> with_alpha = {1, 2, 3, 0, 4, 5, 6, 9};
    EXPECT_TRUE(needs_mask_alpha(transparent));
    // An empty buffer counts as all zero, as it holds no alpha that says otherwise.
    EXPECT_TRUE(needs_mask_alpha({}));
    EXPECT_FALSE(needs_mask_alpha(with_alpha));

    // Mask clear (0) gives 255, set gives 0; a shorter mask leaves the rest alone.
    std::vector<std::uint8_t> pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    // The mask also has four bytes per pixel, so these 8 bytes cover two of the three pixels and
    // the third keeps its alpha of 0.
    apply_mask_alpha(pixels, {0, 0, 0, 0, 255, 255, 255, 255});
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 0}));
}

TEST(DefaultIcon, BlueGreenRedAlphaBecomesRedGreenBlueAlpha) {
    std::vector<std::uint8_t> pixels = {10, 20, 30, 40, 50, 60, 70, 80};
    bgra_to_rgba(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{30, 20, 10, 40, 70, 60, 50, 80}));
}

}  // namespace
}  // namespace talvex
