/*
 * Supplies an APP_HOST without a scheme, which does not parse as a URL.
 */
#include "origin/app_host.hpp"

namespace talvex {

const std::string_view APP_HOST = "app.talvex.example";

}  // namespace talvex
