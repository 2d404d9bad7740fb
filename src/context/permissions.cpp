/*
 * Builds the access tables from the command names and the grants. Every command gets an allow and
 * a deny permission in the shell's own manifest, and a grant becomes entries under its command:
 * one for local use and one for each remote URL. Patterns are compiled along the way, so a bad one
 * ends the process here, with its text and the reason on standard error.
 */
#include "context/permissions.hpp"

#include <string>

#include "framework/process.hpp"

namespace talvex {

namespace {

std::string dashed(std::string_view command) {
    std::string out(command);
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

[[noreturn]] void literal_failed(std::string_view what, std::string_view text, std::string_view why) {
    fw::process::write_stderr_line(std::string(what) + " " + std::string(text) + " does not parse: " + std::string(why));
    fw::process::exit(101);
}

std::vector<fw::Glob> globs(const std::vector<std::string_view>& texts) {
    std::vector<fw::Glob> out;
    for (auto text : texts) {
        auto glob = fw::Glob::compile(text);
        if (!glob) literal_failed("label pattern", text, fw::describe(glob.error()));
        out.push_back(std::move(*glob));
    }
    return out;
}

}  // namespace

fw::PermissionManifest app_manifest(const std::vector<std::string_view>& commands) {
    fw::PermissionManifest manifest;
    for (auto command : commands) {
        std::string allow = "allow-" + dashed(command);
        std::string deny = "deny-" + dashed(command);
        // Only the permission's name is dashed; the command inside keeps its underscores. The
        // command read_file gives allow-read-file, which lists read_file.
        manifest.permissions[allow] = fw::Permission{allow, {std::string(command)}, {}};
        manifest.permissions[deny] = fw::Permission{deny, {}, {std::string(command)}};
    }
    return manifest;
}

fw::Acl build_permissions(const std::vector<std::string_view>& commands, const std::vector<generated::Grant>& grants) {
    fw::Acl acl;
    acl.manifests = fw::framework_manifests();
    acl.manifests.emplace(std::string(fw::app_manifest_name), app_manifest(commands));
    acl.has_app_manifest = true;
    for (const auto& grant : grants) {
        // The lookup creates the row, so a grant that is neither local nor remote leaves an empty
        // list. Grants that share a command add to the same list.
        auto& entries = acl.allowed[std::string(grant.command)];
        auto window_globs = globs(grant.windows);
        auto webview_globs = globs(grant.webviews);
        if (grant.local) entries.push_back({fw::LocalContext{}, window_globs, webview_globs, std::nullopt});
        for (auto url : grant.remote_urls) {
            auto pattern = fw::UrlPattern::compile(url);
            if (!pattern) literal_failed("URL pattern", url, fw::describe(pattern.error()));
            // The globs are copied, not moved, because the next URL of this grant needs them too.
            entries.push_back({fw::RemoteContext{std::move(*pattern)}, window_globs, webview_globs, std::nullopt});
        }
    }
    return acl;
}

}  // namespace talvex
