/*
 * Gathers the generated configuration, the caller's assets, the window icon, the package details
 * and the permission tables into one application context. A version text that does not parse ends
 * the process, while an icon that cannot be loaded just leaves that field empty.
 */
#include "context/context.hpp"

#include "context/default_icon.hpp"
#include "context/generated_context.hpp"
#include "context/permissions.hpp"
#include "framework/process.hpp"

namespace talvex {

fw::PackageInfo package_info() {
    auto version = fw::SemVer::parse(TALVEX_VERSION);
    if (!version) {
        fw::process::write_stderr_line(version.error());
        fw::process::exit(101);
    }
    return fw::PackageInfo{"Talvex Terminal", std::move(*version), "", "Talvex Terminal's desktop shell",
                           "talvex-desktop"};
}

fw::AppContext build_context(fw::AssetTable assets) {
    fw::AppContext context;
    context.config = generated::app_config();
    // Taken by value, so the table can be moved in without a second copy.
    context.assets = std::move(assets);
    context.default_window_icon = load_default_window_icon();
    context.package = package_info();
    context.permissions = build_permissions(generated::app_commands(), generated::app_host_grants());
    return context;
}

}  // namespace talvex
