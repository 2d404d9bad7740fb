#pragma once

// Data generated at build time from shell.json and capabilities/app-host.json.

#include <string_view>
#include <vector>

#include "framework/context.hpp"

namespace talvex::generated {

// One allowed command of the built-in capability.
struct Grant {
    std::string_view command;
    bool local;
    std::vector<std::string_view> remote_urls;
    std::vector<std::string_view> windows;
    std::vector<std::string_view> webviews;
};

fw::AppConfig app_config();
// The shell's command names, sorted.
std::vector<std::string_view> app_commands();
// By command name.
std::vector<Grant> app_host_grants();

}  // namespace talvex::generated
