#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layouts/desktop_layout.hpp"

namespace talvex {

inline constexpr std::string_view layout_offer_title = "Talvex Terminal: your desktop's layouts";

// The offer box's question, naming every layout in list order.
std::string layout_offer_question(const std::vector<DesktopLayout>& layouts);

// The layouts as a compact JSON array of {"name","kind","value"} objects.
std::string layouts_json(const std::vector<DesktopLayout>& layouts);

}  // namespace talvex
