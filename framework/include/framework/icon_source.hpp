#pragma once

// The executable's icon resource and the system's icon metrics. Each backend library defines
// these; the portable pixel rules live with the shell.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/error.hpp"

namespace fw::icon_source {

struct IconMetrics {
    std::int32_t width = 0;   // SM_CXICON
    std::int32_t height = 0;  // SM_CYICON
};

[[nodiscard]] IconMetrics system_icon_metrics();

// A loaded icon; its handles are released when it is destroyed.
class LoadedIcon {
public:
    virtual ~LoadedIcon() = default;
    // A monochrome icon has no colour bitmap.
    [[nodiscard]] virtual bool has_colour_bitmap() const = 0;
    // width * height * 4 bytes, blue-green-red-alpha, rows top to bottom.
    virtual Result<std::vector<std::uint8_t>> colour_pixels() = 0;
    virtual Result<std::vector<std::uint8_t>> mask_pixels() = 0;
};

// The icon group `resource_id` of the executable, at the given size.
Result<std::unique_ptr<LoadedIcon>> load_executable_icon(std::uint32_t resource_id, std::int32_t width,
                                                         std::int32_t height);

}  // namespace fw::icon_source
