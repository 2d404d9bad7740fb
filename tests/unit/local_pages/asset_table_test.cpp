/*
 * Checks lookup, decompression and hash lists of asset tables, both the generated one from
 * talvex::asset_table() and small ones built in place from entries, global hashes and per-page
 * hashes, in that order. find_asset gives an optional, so an unknown path and data that does not
 * decompress look the same to the caller: empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "assets/asset_table.hpp"

namespace {

TEST(AssetTable, FindsOnlyExactPaths) {
    const auto table = talvex::asset_table();
    ASSERT_TRUE(table.find_asset("/index.html"));
    EXPECT_TRUE(table.find_asset("/index.html")->starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(table.find_asset("/offline.css"));
    EXPECT_TRUE(table.find_asset("/offline.js"));
    // The table itself is strict about case, slashes and extensions; serve_local_page is what maps
    // looser requests onto its keys.
    for (const auto* path : {"index.html", "/INDEX.HTML", "/index.html/", "/index", "", "/"}) {
        EXPECT_FALSE(table.find_asset(path)) << path;
    }
}

TEST(AssetTable, DecodesTheSameBytesEachTime) {
    const auto table = talvex::asset_table();
    EXPECT_EQ(table.find_asset("/offline.js"), table.find_asset("/offline.js"));
}

TEST(AssetTable, ScriptIsBuiltWithTheAppHost) {
    const auto script = talvex::asset_table().find_asset("/offline.js");
    ASSERT_TRUE(script);
    EXPECT_NE(script->find(std::string("const DEFAULT = \"") + TALVEX_APP_HOST + "\";"), std::string::npos);
    EXPECT_EQ(script->find("@APP_HOST@"), std::string::npos);
}

TEST(AssetTable, ScriptHashesAreTheGlobalOnesThenThePagesOwn) {
    const fw::ScriptHash global{fw::HashDirective::script_src, "'sha256-global'"};
    const fw::ScriptHash own{fw::HashDirective::style_src, "'sha256-own'"};
    // /b.html has an empty list and /unlisted.html has none, yet both must still get the global
    // hash.
    const fw::AssetTable table({}, {global}, {{"/a.html", {own}}, {"/b.html", {}}});

    const auto a = table.script_hashes("/a.html");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].source, global.source);
    EXPECT_EQ(a[1].source, own.source);
    EXPECT_EQ(a[1].directive, fw::HashDirective::style_src);
    EXPECT_EQ(table.script_hashes("/b.html").size(), 1u);
    EXPECT_EQ(table.script_hashes("/unlisted.html").size(), 1u);
}

TEST(AssetTable, GeneratedTableHasNoPageHashesOfItsOwn) {
    const auto hashes = talvex::asset_table().script_hashes("/index.html");
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].directive, fw::HashDirective::script_src);
    // The opening quote and sha256- take 8 characters, the base64 of 32 bytes takes 44 and the
    // closing quote 1, so 53.
    EXPECT_EQ(hashes[0].source.size(), 53u);
}

TEST(AssetTable, DataThatIsNotBrotliGivesNothing) {
    static constexpr std::uint8_t garbage[] = {0xff, 0x00, 0x13, 0x37};
    // A valid stream cut short must not pass as complete either.
    const auto script = talvex::asset_table().entries();
    std::span<const std::uint8_t> cut;
    for (const auto& entry : script) {
        if (entry.path == "/offline.js") {
            cut = entry.compressed.first(entry.compressed.size() / 2);
        }
    }
    // An entry with no bytes is found but is not a complete stream, so it gives nothing too.
    const fw::AssetTable table({{"/garbage", garbage}, {"/cut", cut}, {"/empty", {}}}, {}, {});
    EXPECT_FALSE(table.find_asset("/garbage"));
    EXPECT_FALSE(table.find_asset("/cut"));
    EXPECT_FALSE(table.find_asset("/empty"));
}

}  // namespace
