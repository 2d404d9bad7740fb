#pragma once

#include <string_view>

#include "framework/url.hpp"

namespace talvex {

// The app host's https origin with its trailing slash, fixed by the build (app_host.cpp).
extern const std::string_view APP_HOST;

// Managed state: APP_HOST parsed once at start, never changed.
struct AppOrigin {
    fw::Url url;
};

}  // namespace talvex
