/*
 * Creates a folder closed to other users, or accepts an existing one only if it already is.
 */
#include "private_dir.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::gtk {

Result<std::filesystem::path> private_dir(const std::filesystem::path& path) {
    std::error_code ec;
    // The error is not looked at, since a missing parent makes the mkdir below fail.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        int code = errno;
        return fail(code, path.string() + ": " + std::strerror(code));
    }
    struct stat st {};
    // Does not follow a symbolic link, so a link to a folder fails the directory test.
    if (::lstat(path.c_str(), &st) != 0) {
        int code = errno;
        return fail(code, path.string() + ": " + std::strerror(code));
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        return fail(EACCES, path.string() + ": not a private folder of this user");
    }
    return path;
}

}  // namespace fw::gtk
