#pragma once

// The embedded offline pages, generated from offline/ at build time.

#include "framework/assets.hpp"

namespace talvex {

// A fresh copy of the table; the bytes it points at are static.
[[nodiscard]] fw::AssetTable asset_table();

}  // namespace talvex
