/*
 * Builds the import list from two registry keys under the previous client's root: the workspaces
 * that hold text, sorted by name, then at most one desktop layout. Blank checks use trimmed text,
 * but the entries keep the data as read.
 */
#include "layouts/old_client_layouts.hpp"

#include <algorithm>
#include <string>

#include "layouts/registry_strings.hpp"
#include "text/white_space.hpp"

namespace talvex {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The previous client's own scratch entry, whatever its case.
bool is_previous(std::string_view name) {
    constexpr std::string_view previous = "previous";
    // The sizes are compared first because std::equal is given no end for the second range and
    // would read past it for a longer name.
    return name.size() == previous.size() &&
           std::equal(name.begin(), name.end(), previous.begin(), [](char a, char b) { return ascii_lower(a) == b; });
}

}  // namespace

std::vector<DesktopLayout> read_old_client_layouts(fw::registry::Registry& registry) {
    const std::u16string base(old_client_key);
    const auto workspaces = read_registry_strings(registry, base + u"\\workspaces");
    const auto layout = read_registry_strings(registry, base + u"\\layout");

    std::vector<DesktopLayout> layouts;
    for (const RegistryString& entry : workspaces) {
        if (is_previous(entry.name)) continue;
        if (trim_white_space(entry.data).empty()) continue;
        layouts.push_back(DesktopLayout{entry.name, std::string(kind_workspace), entry.data});
    }
    // std::string compares as unsigned bytes: plain byte order, no locale.
    std::stable_sort(layouts.begin(), layouts.end(),
                     [](const DesktopLayout& a, const DesktopLayout& b) { return a.name < b.name; });

    // Added after the sort so that the desktop stays last; sorted in, it would come before a
    // workspace named "Main".
    for (const RegistryString& entry : layout) {
        if (entry.name != "manifest") continue;
        const std::string_view trimmed = trim_white_space(entry.data);
        // An empty JSON array counts as no desktop. This compares text, so "[ ]" with a space
        // inside would still be kept.
        if (trimmed.empty() || trimmed == "[]") continue;
        layouts.push_back(DesktopLayout{"DESKTOP", std::string(kind_layout), entry.data});
        break;
    }
    return layouts;
}

}  // namespace talvex
