/*
 * Checks what the development origin may call once its capability is added to an AclChecker built
 * from the generated commands and host grants. The helper call turns a command, address and window
 * into one ACL check, so each expectation states a single permission decision.
 */
#include <gtest/gtest.h>

#include "context/generated_context.hpp"
#include "context/permissions.hpp"
#include "main/dev_origin.hpp"

namespace talvex {
namespace {

fw::AclChecker checker() { return fw::AclChecker(build_permissions(generated::app_commands(), generated::app_host_grants())); }

std::expected<std::vector<fw::AllowedCommand>, std::string> call(const fw::AclChecker& acl, const std::string& command,
                                                                   const std::string& address, bool local = false,
                                                                   const std::string& window = "main") {
    // The origin only points at this Url, so it must outlive the check. An address that does not
    // parse is passed as a null pointer.
    auto url = fw::Url::parse(address);
    fw::CallOrigin origin{local, url ? &*url : nullptr};
    return acl.check(command, origin, window, window);
}

TEST(Permissions, DevOriginGrantsSixCommandsButNeverSaveBytes) {
    auto acl = checker();
    auto dev = fw::Url::parse("https://dev.example/");
    ASSERT_TRUE(acl.add_capability(dev_origin_capability(*dev)));
    for (const char* command : {"shell_version", "window_focus", "update_check", "save_file", "desktop_layouts",
                                "desktop_layouts_imported"}) {
        EXPECT_TRUE(call(acl, command, "https://dev.example/page", false, "popout-3")) << command;
    }
    EXPECT_EQ(call(acl, "save_bytes", "https://dev.example/page").error(), "Command save_bytes not allowed by ACL");
    // The bundled local page gains nothing from the capability: shell_version stays refused there.
    EXPECT_FALSE(call(acl, "shell_version", "http://talvex.localhost/index.html", true));
    // The same set twice is refused.
    EXPECT_FALSE(acl.add_capability(dev_origin_capability(*dev)));
}

}  // namespace
}  // namespace talvex
