#include "popup_features.hpp"

#include <gtest/gtest.h>

namespace fw::gtk {
namespace {

TEST(PopupFeatures, TellsAskedGeometryFromWebKitsDefaults) {
    // No features: the opener's size at (0, 0).
    auto none = features_from_geometry({0, 0, 700, 500}, 700, 500);
    EXPECT_FALSE(none.size.has_value());
    EXPECT_FALSE(none.position.has_value());

    auto sized = features_from_geometry({0, 0, 500, 400}, 700, 500);
    ASSERT_TRUE(sized.size.has_value());
    EXPECT_EQ(*sized.size, (LogicalSize{500, 400}));
    EXPECT_FALSE(sized.position.has_value());

    auto placed = features_from_geometry({30, -40, 700, 500}, 700, 500);
    EXPECT_FALSE(placed.size.has_value());
    ASSERT_TRUE(placed.position.has_value());
    EXPECT_EQ(*placed.position, (LogicalPosition{30, -40}));

    // An empty size is never one the page asked for.
    EXPECT_FALSE(features_from_geometry({0, 0, 0, 0}, 700, 500).size.has_value());
}

}  // namespace
}  // namespace fw::gtk
