/*
 * Saves the bytes through write_whole_file, then answers with the path's last component made valid
 * UTF-8, since a POSIX file name can hold bytes that are not.
 */
#include "bridge/write_file.hpp"

#include "bridge/file_name.hpp"
#include "bridge/utf8.hpp"
#include "files/whole_file.hpp"

namespace talvex {

WriteOutcome write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    if (auto written = write_whole_file(path, bytes); !written) return std::unexpected("not saved: " + written.error());
    const auto name = last_component(path.native(), PathStyle::posix);
    if (!name) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{utf8_lossy(*name)};
}

}  // namespace talvex
