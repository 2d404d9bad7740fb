/*
 * Turns reported geometry into optional size and position: with an 800x600 opener, 800x600 at (0,
 * 0) gives neither, while 800x500 at (0, 40) gives both.
 */
#include "popup_features.hpp"

namespace fw::gtk {

NewWindowFeatures features_from_geometry(ReportedGeometry g, int opener_width, int opener_height) {
    NewWindowFeatures features;
    bool sized = g.width > 0 && g.height > 0 && (g.width != opener_width || g.height != opener_height);
    if (sized) features.size = LogicalSize{static_cast<double>(g.width), static_cast<double>(g.height)};
    if (g.x != 0 || g.y != 0) features.position = LogicalPosition{static_cast<double>(g.x), static_cast<double>(g.y)};
    return features;
}

}  // namespace fw::gtk
