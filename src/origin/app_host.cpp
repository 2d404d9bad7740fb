/*
 * Defines APP_HOST from the TALVEX_APP_HOST macro, which the build must supply.
 */
#include "origin/app_host.hpp"

namespace talvex {

const std::string_view APP_HOST = TALVEX_APP_HOST;

}  // namespace talvex
