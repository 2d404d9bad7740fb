#include "origin/app_host.hpp"

namespace talvex {

// Another host than the build's grant names, and not in the parser's normal form.
const std::string_view APP_HOST = "HTTPS://Dev.Talvex.Example:443/";

}  // namespace talvex
