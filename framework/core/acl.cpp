/*
 * Decides whether a page may call a command, and extends those rules while the program runs. A
 * check filters the denied and then the allowed entries of the command by where the page comes
 * from and by its window and webview labels; the call passes with no denied match and at least one
 * allowed match. Adding a capability turns its permissions into entries of the same two tables.
 * Both operations hold one mutex, so a check does not see a half-added capability.
 */
#include "framework/acl.hpp"

#include <algorithm>

namespace fw {

// Serves for an explicit denial as well as for a missing grant, so the answer does not tell the
// two apart.
std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }

namespace {

// A local entry fits a local page whatever its address. A remote entry needs a page that is not
// local and an address that could be parsed; the null test has to come before the address is used.
bool context_matches(const ExecutionContext& context, const CallOrigin& origin) {
    if (std::holds_alternative<LocalContext>(context)) return origin.local;
    return !origin.local && origin.url != nullptr && std::get<RemoteContext>(context).url_pattern.matches(*origin.url);
}

// One match in either list is enough: an entry with the window pattern "main" and no webview
// patterns covers every webview in that window. An entry with both lists empty matches nothing.
bool labels_match(const AllowedCommand& entry, std::string_view window, std::string_view webview) {
    auto any = [](const std::vector<Glob>& globs, std::string_view label) {
        return std::ranges::any_of(globs, [&](const Glob& g) { return g.matches(label); });
    };
    return any(entry.webview_patterns, webview) || any(entry.window_patterns, window);
}

// Returns copies of the entries, so what check hands out stays valid after the lock is released,
// even if add_capability then grows the vectors. An unknown command gives an empty list.
std::vector<AllowedCommand> matching(const CommandTable& table, std::string_view command, const CallOrigin& origin,
                                     std::string_view window, std::string_view webview) {
    std::vector<AllowedCommand> out;
    auto it = table.find(command);
    if (it == table.end()) return out;
    for (const AllowedCommand& entry : it->second) {
        if (context_matches(entry.context, origin) && labels_match(entry, window, webview)) out.push_back(entry);
    }
    return out;
}

// The first pattern that does not compile fails the whole list, and the error names it.
Result<std::vector<Glob>> compile_globs(const std::vector<std::string>& texts) {
    std::vector<Glob> globs;
    for (const std::string& text : texts) {
        auto glob = Glob::compile(text);
        if (!glob) return fail(0, "invalid label pattern " + text + ": " + std::string(describe(glob.error())));
        globs.push_back(std::move(*glob));
    }
    return globs;
}

}  // namespace

AclChecker::AclChecker(Acl tables) : tables_(std::move(tables)) {}

std::expected<std::vector<AllowedCommand>, std::string> AclChecker::check(std::string_view command,
                                                                          const CallOrigin& origin,
                                                                          std::string_view window_label,
                                                                          std::string_view webview_label) const {
    std::lock_guard lock(mutex_);
    // Denied entries come first: a single match here outweighs any number of allowed entries.
    if (!matching(tables_.denied, command, origin, window_label, webview_label).empty()) {
        return std::unexpected(not_allowed_text(command));
    }
    auto allowed = matching(tables_.allowed, command, origin, window_label, webview_label);
    if (allowed.empty()) return std::unexpected(not_allowed_text(command));
    return allowed;
}

Result<void> AclChecker::add_capability(const Capability& capability) {
    std::lock_guard lock(mutex_);
    auto manifest = tables_.manifests.find(app_manifest_name);
    // Permission ids are looked up in this manifest's single permissions alone, so without it
    // there is nothing to resolve them against.
    if (manifest == tables_.manifests.end()) return fail(0, "no application permission manifest");
    if (std::ranges::find(capability_ids_, capability.identifier) != capability_ids_.end()) {
        return fail(0, "capability " + capability.identifier + " already exists");
    }

    // One context for local pages, if asked for, and one per remote pattern. With neither, the
    // permissions are still looked up but no entries come of them.
    std::vector<ExecutionContext> contexts;
    if (capability.local) contexts.emplace_back(LocalContext{});
    for (const std::string& text : capability.remote_urls) {
        auto pattern = UrlPattern::compile(text);
        if (!pattern) return fail(0, "invalid URL pattern " + text + ": " + std::string(describe(pattern.error())));
        contexts.emplace_back(RemoteContext{std::move(*pattern)});
    }
    auto windows = compile_globs(capability.windows);
    if (!windows) return std::unexpected(windows.error());
    auto webviews = compile_globs(capability.webviews);
    if (!webviews) return std::unexpected(webviews.error());

    // Resolve everything before changing the tables, so a refused capability adds nothing.
    CommandTable allowed;
    CommandTable denied;
    for (const std::string& id : capability.permissions) {
        auto permission = manifest->second.permissions.find(id);
        if (permission == manifest->second.permissions.end()) {
            return fail(0, "permission " + id + " of capability " + capability.identifier + " not found");
        }
        for (const ExecutionContext& context : contexts) {
            // One entry per context and command: a capability for local pages and two remote
            // patterns, with a permission that allows four commands, adds 3 * 4 = 12 entries.
            AllowedCommand entry{context, *windows, *webviews, std::nullopt};
            for (const std::string& command : permission->second.allow) allowed[command].push_back(entry);
            for (const std::string& command : permission->second.deny) denied[command].push_back(entry);
        }
    }
    for (auto& [command, entries] : allowed) {
        auto& target = tables_.allowed[command];
        // Appends to what the command already has, so earlier grants and denials stay in force.
        target.insert(target.end(), entries.begin(), entries.end());
    }
    for (auto& [command, entries] : denied) {
        auto& target = tables_.denied[command];
        target.insert(target.end(), entries.begin(), entries.end());
    }
    // Recorded last, so a capability refused above can be corrected and added again under the same
    // identifier.
    capability_ids_.push_back(capability.identifier);
    return {};
}

}  // namespace fw
