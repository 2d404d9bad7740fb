// Folders, the default handler and program starts.

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "gtk_platform.hpp"
#include "private_dir.hpp"

extern char** environ;

namespace fw::gtk {

namespace {

// ShellExecute's numbering, which the shell's callers know.
constexpr std::int64_t se_file_not_found = 2;
constexpr std::int64_t se_access_denied = 5;
constexpr std::int64_t se_out_of_memory = 8;
constexpr std::int64_t se_no_association = 31;

std::int64_t shell_execute_code(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return se_file_not_found;
        case EACCES:
        case EPERM: return se_access_denied;
        case ENOMEM: return se_out_of_memory;
        default: return se_no_association;
    }
}

}  // namespace

Result<std::filesystem::path> GtkPlatform::local_data_dir() { return std::filesystem::path(g_get_user_data_dir()); }

// Not the shared /tmp: a folder of this user's own, under the cache folder.
Result<std::filesystem::path> GtkPlatform::temp_dir() {
    return private_dir(std::filesystem::path(g_get_user_cache_dir()) / host_->context().config.identifier / "tmp");
}

Result<void> GtkPlatform::open_with_default_handler(std::string_view address) {
    std::string uri(address);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        std::string text = error ? error->message : "no handler";
        int code = error ? error->code : 0;
        if (error) g_error_free(error);
        return fail(code, text);
    }
    return {};
}

Result<void> GtkPlatform::start_program(const std::filesystem::path& program, std::span<const std::string> args) {
    std::vector<std::string> owned{program.string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return fail(shell_execute_code(rc), std::strerror(rc));
    // Reaped by the loop when it ends; the program outlives us otherwise.
    g_child_watch_add(pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
    return {};
}

}  // namespace fw::gtk
