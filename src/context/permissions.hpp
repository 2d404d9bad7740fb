#pragma once

#include <string_view>
#include <vector>

#include "context/generated_context.hpp"
#include "framework/acl.hpp"

namespace talvex {

// The shell's own manifest: "allow-" and "deny-" plus each command with dashes for underscores.
fw::PermissionManifest app_manifest(const std::vector<std::string_view>& commands);

// The permission tables: the framework's manifests and the shell's, the allowed table from the
// grants (patterns and globs compiled here, once), empty denied and scope tables, the mark.
// A grant pattern that does not compile is a fatal stop.
fw::Acl build_permissions(const std::vector<std::string_view>& commands,
                          const std::vector<generated::Grant>& grants);

}  // namespace talvex
