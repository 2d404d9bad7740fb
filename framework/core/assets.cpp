/*
 * Looks up assets by exact path and returns them decompressed, and gathers the script hashes that
 * apply to a page. Entries stay Brotli-compressed in the table and are decoded afresh on each
 * lookup. A path that is absent and an entry that fails to decode both come back as nullopt.
 */
#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <memory>
#include <utility>

namespace fw {

namespace {

using Decoder = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>;

// The stored size is not kept, so the output grows as the stream needs.
std::optional<std::string> decompress(std::span<const std::uint8_t> data) {
    Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) {
        return std::nullopt;
    }
    std::string out;
    std::size_t available_in = data.size();
    const std::uint8_t* next_in = data.data();
    std::uint8_t buffer[16384];
    for (;;) {
        // Output starts at the front of the buffer again each round, while available_in and
        // next_in carry over and mark the input still unread.
        std::size_t available_out = sizeof buffer;
        std::uint8_t* next_out = buffer;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                                          &next_out, nullptr);
        // With 384 of the 16384 bytes left over, the 16000 written ones are appended.
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            return out;
        }
        // An error, or input that ends before the stream does.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            return std::nullopt;
        }
    }
}

}  // namespace

AssetTable::AssetTable(std::vector<AssetEntry> entries, std::vector<ScriptHash> global_script_hashes,
                       std::map<std::string, std::vector<ScriptHash>, std::less<>> page_script_hashes)
    : entries_(std::move(entries)),
      global_script_hashes_(std::move(global_script_hashes)),
      page_script_hashes_(std::move(page_script_hashes)) {}

std::optional<std::string> AssetTable::find_asset(std::string_view path) const {
    for (const auto& entry : entries_) {
        if (entry.path == path) {
            return decompress(entry.compressed);
        }
    }
    return std::nullopt;
}

std::vector<ScriptHash> AssetTable::script_hashes(std::string_view path) const {
    // A copy, so that the page's hashes can follow the global ones without changing the table; a
    // path without hashes of its own gets the global ones alone.
    auto hashes = global_script_hashes_;
    if (const auto page = page_script_hashes_.find(path); page != page_script_hashes_.end()) {
        hashes.insert(hashes.end(), page->second.begin(), page->second.end());
    }
    return hashes;
}

}  // namespace fw
