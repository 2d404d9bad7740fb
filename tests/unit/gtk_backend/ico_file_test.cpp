/*
 * Builds small icon files in memory and checks how their directory is read and how an image is
 * chosen for a wanted size. ico() makes the bytes, read_ico() turns them into a list, and
 * best_ico_image() picks from that list. The image data is two marker bytes per entry, so no
 * pixels are decoded.
 */
#include "ico_file.hpp"

#include <gtest/gtest.h>

namespace fw::gtk {
namespace {

// An icon directory whose entries point at a few bytes each.
std::vector<std::uint8_t> ico(const std::vector<std::array<std::uint8_t, 3>>& entries) {
    std::vector<std::uint8_t> file{0, 0, 1, 0, static_cast<std::uint8_t>(entries.size()), 0};
    // Data starts after the 6-byte header and the 16-byte entries: with two entries at 38, then
    // 40. The entry stores the offset in one byte, so ico() works for up to 13 entries.
    std::size_t offset = 6 + entries.size() * 16;
    for (const auto& [w, h, bpp] : entries) {
        std::uint8_t e[16] = {w, h, 0, 0, 1, 0, bpp, 0, 2, 0, 0, 0, static_cast<std::uint8_t>(offset), 0, 0, 0};
        file.insert(file.end(), e, e + 16);
        offset += 2;
    }
    // The second byte is the entry's index, which lets a test tell whose data it got.
    for (std::size_t i = 0; i < entries.size(); ++i) file.insert(file.end(), {0xAA, static_cast<std::uint8_t>(i)});
    return file;
}

TEST(IcoFile, ReadsTheDirectoryWith256AsZero) {
    auto file = ico({{16, 16, 32}, {0, 0, 32}});
    auto images = read_ico(file);
    ASSERT_TRUE(images.has_value());
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ((*images)[1].width, 256u);
    EXPECT_EQ((*images)[1].data[1], 1);
}

TEST(IcoFile, RefusesTruncatedOrForeignFiles) {
    auto file = ico({{16, 16, 32}});
    // Without its last byte, the file ends inside the data its entry points at.
    EXPECT_FALSE(read_ico(std::span(file).first(file.size() - 1)).has_value());
    file[2] = 2;  // a cursor file
    EXPECT_FALSE(read_ico(file).has_value());
    EXPECT_FALSE(read_ico({}).has_value());
}

TEST(IcoFile, PicksExactThenSmallestLargerThenLargest) {
    auto file = ico({{16, 16, 32}, {48, 48, 32}, {32, 32, 8}, {32, 32, 32}, {64, 64, 32}});
    auto images = *read_ico(file);
    auto pick = [&](std::uint32_t size) { return *best_ico_image(images, size, size); };
    EXPECT_EQ(pick(32).width, 32u);
    // Two entries are 32 wide; the deeper one wins although the 8-bit one is listed first.
    EXPECT_EQ(pick(32).bit_count, 32);
    // For 40 both 48 and 64 are large enough and 48 is nearer; for 100 none is, so the largest
    // serves.
    EXPECT_EQ(pick(40).width, 48u);
    EXPECT_EQ(pick(100).width, 64u);
    EXPECT_FALSE(best_ico_image({}, 32, 32).has_value());
}

}  // namespace
}  // namespace fw::gtk
