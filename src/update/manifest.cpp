#include "update/manifest.hpp"

#include "update/version.hpp"
#include "update/white_space.hpp"

namespace talvex {
namespace {

// A required member: a string that is not empty once trimmed.
std::optional<std::string> required_text(const nlohmann::json& manifest, const char* name) {
    auto it = manifest.find(name);
    if (it == manifest.end() || !it->is_string()) return std::nullopt;
    auto text = trim_white_space(it->get_ref<const std::string&>());
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> digest_text(const nlohmann::json& manifest) {
    auto text = required_text(manifest, "sha256");
    if (!text) return std::nullopt;
    for (char& c : *text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (text->size() != 64) return std::nullopt;
    for (char c : *text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return text;
}

// The parser stores a number as unsigned only when it is written as a whole number without a
// minus sign, fraction or exponent and fits in 64 bits ("-0", "12.0", "1e3" are not).
std::optional<std::uint64_t> size_member(const nlohmann::json& manifest) {
    auto it = manifest.find("size");
    if (it == manifest.end() || !it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
}

std::string notes_member(const nlohmann::json& manifest) {
    auto it = manifest.find("notes");
    if (it == manifest.end() || !it->is_string()) return {};
    return std::string(trim_white_space(it->get_ref<const std::string&>()));
}

}  // namespace

std::string manifest_url() { return std::string("https://") + TALVEX_UPDATE_HOST + "/downloads/latest.json"; }

std::optional<Update> check_manifest(const nlohmann::json& manifest, std::string_view running_version) {
    if (!manifest.is_object()) return std::nullopt;
    auto version = required_text(manifest, "version");
    if (!version) return std::nullopt;
    auto url = required_text(manifest, "url");
    if (!url) return std::nullopt;
    auto sha256 = digest_text(manifest);
    if (!sha256) return std::nullopt;
    auto offered = parse_version(*version);
    auto running = parse_version(running_version);
    if (!offered || !running || !(*offered > *running)) return std::nullopt;
    return Update{std::move(*version), std::move(*url), std::move(*sha256), size_member(manifest),
                  notes_member(manifest)};
}

}  // namespace talvex
