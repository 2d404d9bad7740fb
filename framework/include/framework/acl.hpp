#pragma once

// Command permissions: the tables the shell builds, and the check the framework runs before any
// page command reaches the router.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/error.hpp"
#include "framework/url.hpp"
#include "framework/url_pattern.hpp"

namespace fw {

struct Permission {
    std::string identifier;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct PermissionSet {
    std::string identifier;
    std::vector<std::string> permissions;
};

struct PermissionManifest {
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission, std::less<>> permissions;
    std::map<std::string, PermissionSet, std::less<>> sets;
};

// The name of the manifest that holds the application's own commands.
inline constexpr std::string_view app_manifest_name = "__app-acl__";

struct LocalContext {};
struct RemoteContext {
    UrlPattern url_pattern;
};
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

struct AllowedCommand {
    ExecutionContext context;
    std::vector<Glob> window_patterns;
    std::vector<Glob> webview_patterns;
    std::optional<std::size_t> scope;
};

using CommandTable = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;

// The resolved permission tables.
struct Acl {
    std::map<std::string, PermissionManifest, std::less<>> manifests;
    CommandTable allowed;
    CommandTable denied;
    std::map<std::string, std::vector<std::size_t>, std::less<>> command_scopes;
    std::vector<std::size_t> global_scopes;
    bool has_app_manifest = false;
};

// A capability added while the application runs.
struct Capability {
    std::string identifier;
    std::string description;
    std::vector<std::string> remote_urls;  // URL pattern texts
    bool local = false;
    std::vector<std::string> windows;      // glob texts
    std::vector<std::string> webviews;     // glob texts
    std::vector<std::string> permissions;  // identifiers in the application's manifest
};

// Where a call comes from.
struct CallOrigin {
    bool local = false;  // served by the framework itself on the local page host
    const Url* url = nullptr;
};

// The framework's ten manifests of its own commands (carried, never granted).
[[nodiscard]] std::map<std::string, PermissionManifest, std::less<>> framework_manifests();

// True for the framework's own command names ("plugin:<set>|<command>").
[[nodiscard]] bool is_framework_command(std::string_view name);

// "Command {} not allowed by ACL"
[[nodiscard]] std::string not_allowed_text(std::string_view command);
// "Command {} not found"
[[nodiscard]] std::string not_found_text(std::string_view command);

// Holds the tables behind one lock for the life of the application.
class AclChecker {
public:
    explicit AclChecker(Acl tables);

    // The allowed entries that admit the call, or the refusal text.
    [[nodiscard]] std::expected<std::vector<AllowedCommand>, std::string> check(
        std::string_view command, const CallOrigin& origin, std::string_view window_label,
        std::string_view webview_label) const;

    [[nodiscard]] Result<void> add_capability(const Capability& capability);

private:
    mutable std::mutex mutex_;
    Acl tables_;
    std::vector<std::string> capability_ids_;  // those added at run time
};

}  // namespace fw
