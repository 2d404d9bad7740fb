#pragma once

#include "framework/window.hpp"

namespace fw::gtk {

// What WebKit reports of a page's requested window geometry (logical pixels). It has no "not
// given" flag: without a size it reports the opener's web-view size, without a position (0, 0).
// So a size equal to the opener's, and the position (0, 0), count as not asked for.
struct ReportedGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

[[nodiscard]] NewWindowFeatures features_from_geometry(ReportedGeometry geometry, int opener_width, int opener_height);

}  // namespace fw::gtk
