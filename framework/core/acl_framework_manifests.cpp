// The framework's own command sets. Carried in every application's tables; granted to no page
// unless a capability names them.

#include <initializer_list>

#include "framework/acl.hpp"

namespace fw {

namespace {

// The defaults must also appear in commands: the loop over commands creates the permissions, while
// the default set merely refers to them by name.
struct Set {
    const char* name;
    std::initializer_list<const char*> commands;
    std::initializer_list<const char*> defaults;
};

// AppCore tells framework commands from the application's by this prefix, so an application
// command that began with it would be handled as the framework's.
constexpr std::string_view command_prefix = "fw:";

// Names must be unique and must not be "default", since each becomes a key of the map built below.
// An empty last list means that the set's default grants nothing.
const Set framework_sets[] = {
    {"window", {"set_title", "close", "minimize", "maximize", "set_position", "set_size", "show", "hide", "set_focus"},
     {}},
    {"webview", {"create_webview", "set_webview_size", "webview_close", "print"}, {}},
    {"event", {"listen", "unlisten", "emit", "emit_to"}, {"listen", "unlisten", "emit", "emit_to"}},
    {"menu", {"new", "append", "popup"}, {}},
    {"tray", {"new", "set_icon", "set_tooltip"}, {}},
    {"path", {"resolve_directory", "join", "basename"}, {"join", "basename"}},
    {"image", {"new", "from_bytes", "size"}, {"size"}},
    {"resources", {"close"}, {"close"}},
    {"app", {"version", "name", "app_show", "app_hide"}, {"version", "name"}},
};

// Turns set_title into set-title. Permission ids use this form; the command itself keeps its
// underscores.
std::string dashed(std::string_view command) {
    std::string out(command);
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

}  // namespace

// Gives each command one permission to allow it and one to deny it. For set_title in window, the
// command is fw:window|set_title, and the permissions are allow-set-title and deny-set-title.
std::map<std::string, PermissionManifest, std::less<>> framework_manifests() {
    std::map<std::string, PermissionManifest, std::less<>> manifests;
    // Collects a reference such as window:default for each set, and becomes the default set of the
    // extra manifest named "default". That one name thus stands for the defaults of the whole
    // framework.
    PermissionSet bundle{"default", {}};
    for (const Set& set : framework_sets) {
        PermissionManifest manifest;
        PermissionSet defaults{"default", {}};
        for (const char* command : set.commands) {
            std::string full = std::string(command_prefix) + set.name + "|" + command;
            std::string allow = "allow-" + dashed(command);
            std::string deny = "deny-" + dashed(command);
            manifest.permissions[allow] = Permission{allow, {full}, {}};
            manifest.permissions[deny] = Permission{deny, {}, {full}};
        }
        for (const char* command : set.defaults) defaults.permissions.push_back("allow-" + dashed(command));
        // Stored even when it is empty, so the bundle's reference to it has a target.
        manifest.default_set = std::move(defaults);
        manifests.emplace(set.name, std::move(manifest));
        bundle.permissions.push_back(std::string(set.name) + ":default");
    }
    PermissionManifest core;
    core.default_set = std::move(bundle);
    manifests.emplace("default", std::move(core));
    return manifests;
}

// Looks at the prefix alone, so an unknown name that starts with it counts as well and goes
// through the ACL check.
bool is_framework_command(std::string_view name) { return name.starts_with(command_prefix); }

}  // namespace fw
