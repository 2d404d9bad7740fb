#pragma once

// The embedded pages answered on the local page host, stored Brotli-compressed.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct AssetEntry {
    std::string_view path;                     // begins with "/"
    std::span<const std::uint8_t> compressed;  // Brotli (RFC 7932)
};

enum class HashDirective { script_src, style_src };

struct ScriptHash {
    HashDirective directive = HashDirective::script_src;
    std::string source;  // e.g. "'sha256-…'"
};

class AssetTable {
public:
    AssetTable() = default;
    AssetTable(std::vector<AssetEntry> entries, std::vector<ScriptHash> global_script_hashes,
               std::map<std::string, std::vector<ScriptHash>, std::less<>> page_script_hashes);

    // The file's exact bytes, decoded anew, or none when no entry has exactly this path.
    [[nodiscard]] std::optional<std::string> find_asset(std::string_view path) const;
    // The global hashes followed by the page's own list.
    [[nodiscard]] std::vector<ScriptHash> script_hashes(std::string_view path) const;

    [[nodiscard]] const std::vector<AssetEntry>& entries() const { return entries_; }

private:
    std::vector<AssetEntry> entries_;
    std::vector<ScriptHash> global_script_hashes_;
    std::map<std::string, std::vector<ScriptHash>, std::less<>> page_script_hashes_;
};

}  // namespace fw
