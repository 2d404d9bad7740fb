/*
 * Checks the access rules built from the generated command tables, first through the checker's
 * answers and then by looking into the resolved tables. A call is judged by command name, page
 * address, whether the page is local, and window. Addresses are derived from APP_HOST, so the
 * cases follow the host the build is configured with.
 */
#include <gtest/gtest.h>

#include "context/generated_context.hpp"
#include "context/permissions.hpp"
#include "origin/app_host.hpp"

namespace talvex {
namespace {

const std::string host = std::string(APP_HOST).substr(std::string("https://").size(), std::string(APP_HOST).size() - 9);

fw::AclChecker checker() { return fw::AclChecker(build_permissions(generated::app_commands(), generated::app_host_grants())); }

std::expected<std::vector<fw::AllowedCommand>, std::string> call(const fw::AclChecker& acl, const std::string& command,
                                                                   const std::string& address, bool local = false,
                                                                   const std::string& window = "main") {
    auto url = fw::Url::parse(address);
    // The origin only points to the parsed URL, so `url` has to live until the check is done. An
    // address that fails to parse is passed as a null URL.
    fw::CallOrigin origin{local, url ? &*url : nullptr};
    return acl.check(command, origin, window, window);
}

// Scheme, host and port must all match: ":443" is the default port of https and changes nothing,
// while ":8443" is another origin. User name and password do not count. Command names match by
// exact spelling, and the shell's own local page gets no access through the host's grant.
TEST(Permissions, TheAppHostsPagesAloneMayCallTheSevenCommands) {
    auto acl = checker();
    struct Case {
        std::string command, address;
        bool local;
        std::string window;
        bool allowed;
    } cases[] = {
        {"shell_version", "https://" + host + "/", false, "main", true},
        {"window_focus", "https://" + host + "/desk/7", false, "popout-0", true},
        {"save_bytes", "https://" + host + "/desk?id=7#top", false, "main", true},
        {"update_check", "https://" + host + ":443/x", false, "main", true},
        {"desktop_layouts", "https://user:pw@" + host + "/", false, "main", true},
        {"shell_version", "https://" + host + ":8443/", false, "main", false},
        {"shell_version", "http://" + host + "/", false, "main", false},
        {"shell_version", "https://other.example/", false, "main", false},
        {"shell_version", "https://sub." + host + "/", false, "main", false},
        {"shell_version", "https://" + host + ".attacker.example/", false, "main", false},
        {"shell_version", "about:blank", false, "popout-1", false},
        {"shell_version", "http://talvex.localhost/index.html?retry=x", true, "main", false},
        {"Shell_version", "https://" + host + "/", false, "main", false},
        {"shell-version", "https://" + host + "/", false, "main", false},
        {"fw:window|set_title", "https://" + host + "/", false, "main", false},
        {"no_such_command", "https://" + host + "/", false, "main", false},
    };
    for (const auto& c : cases) {
        auto result = call(acl, c.command, c.address, c.local, c.window);
        EXPECT_EQ(result.has_value(), c.allowed) << c.command << " from " << c.address;
        // Reading the error of a result that holds a value is undefined, so a call wrongly allowed
        // is reported above and skipped here.
        if (!c.allowed && !result) {
            EXPECT_EQ(result.error(), "Command " + c.command + " not allowed by ACL");
        }
    }
}

TEST(Permissions, TheTablesCarryBothManifestsAndNothingDenied) {
    auto acl = build_permissions(generated::app_commands(), generated::app_host_grants());
    EXPECT_TRUE(acl.has_app_manifest);
    EXPECT_EQ(acl.manifests.size(), 11u);
    EXPECT_EQ(acl.manifests.at("__app-acl__").permissions.size(), 14u);
    // Defining a deny permission denies nothing by itself: it is listed in the manifest, yet the
    // resolved denied table below stays empty because no grant names it.
    EXPECT_EQ(acl.manifests.at("__app-acl__").permissions.at("deny-save-bytes").deny,
              std::vector<std::string>{"save_bytes"});
    EXPECT_EQ(acl.allowed.size(), 7u);
    EXPECT_TRUE(acl.denied.empty());
    for (const auto& [command, entries] : acl.allowed) {
        ASSERT_EQ(entries.size(), 1u) << command;
        // std::get throws if the entry is for local pages, which fails the test. Each command must
        // have exactly one entry, bound to the remote host.
        const auto& remote = std::get<fw::RemoteContext>(entries[0].context);
        EXPECT_EQ(remote.url_pattern.source(), std::string(APP_HOST) + "*");
    }
}

}  // namespace
}  // namespace talvex
