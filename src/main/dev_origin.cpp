/*
 * Builds the capability that grants one origin's pages six named commands, its address pattern
 * being the origin's own text followed by "*".
 */
#include "main/dev_origin.hpp"

namespace talvex {

fw::Capability dev_origin_capability(const fw::Url& origin) {
    fw::Capability set;
    set.identifier = "dev-origin";
    set.remote_urls = {origin.href() + "*"};
    set.windows = {"*"};
    set.permissions = {"allow-shell-version",  "allow-window-focus",     "allow-update-check",
                       "allow-save-file",      "allow-desktop-layouts", "allow-desktop-layouts-imported"};
    return set;
}

}  // namespace talvex
