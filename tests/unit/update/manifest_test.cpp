/*
 * Tests check_manifest, which turns parsed update JSON into an Update only when it offers a
 * version newer than the running one, with a usable url and digest. The helpers build JSON text,
 * parse it and pass it on with a running version of 0.248.2 unless told otherwise. Faults in
 * required members refuse the whole manifest, while a bad size or notes only leaves that member
 * empty.
 */
#include <gtest/gtest.h>

#include "update/manifest.hpp"

namespace talvex {
namespace {

// 64 hex digits, the length of a SHA-256. Results are compared with this lowercase form even when
// the manifest held the capital one, so the digest must be lowered on the way.
const std::string digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string digest_capitals = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// A manifest from its JSON text, as the parser gives it.
std::optional<Update> check(const std::string& json_text, std::string_view running = "0.248.2") {
    // The parser throws on malformed text, so every case has to be valid JSON.
    return check_manifest(nlohmann::json::parse(json_text), running);
}

// The version is pasted in as raw JSON, so callers supply its quotes; that lets a case use a
// number, null or array instead. Anything in extra must begin with its own comma.
std::string manifest(const std::string& version, const std::string& extra = "") {
    return R"({"version":)" + version + R"(,"url":"https://dl.example/setup.exe","sha256":")" + digest + "\"" +
           extra + "}";
}

TEST(ManifestUrl, IsTheBuildsUpdateHost) {
    // The macro must be a string literal, since it is joined with its neighbours at compile time.
    EXPECT_EQ(manifest_url(), "https://" TALVEX_TEST_UPDATE_HOST "/downloads/latest.json");
}

TEST(CheckManifest, CapitalDigestAndNoOptionalMembers) {
    auto update = check(R"({"version":"0.249.0","url":"https://dl.example/a.exe","sha256":")" + digest_capitals + "\"}");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, "0.249.0");
    EXPECT_EQ(update->url, "https://dl.example/a.exe");
    EXPECT_EQ(update->sha256, digest);
    EXPECT_EQ(update->size, std::nullopt);
    EXPECT_EQ(update->notes, "");
}

TEST(CheckManifest, TrimsAndKeepsTheLowercaseV) {
    auto update = check(R"({"version":" v0.249.0 ","url":"  ftp://odd  ","sha256":"  )" + digest +
                        R"( ","notes":"\n  Fixes.  \u3000","size":123})");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, "v0.249.0");
    EXPECT_EQ(update->url, "ftp://odd");  // any scheme is accepted here
    EXPECT_EQ(update->sha256, digest);
    EXPECT_EQ(update->notes, "Fixes.");
    EXPECT_EQ(update->size, 123u);
}

TEST(CheckManifest, VersionRules) {
    struct Case {
        const char* version;
        bool accepted;
    };
    const Case cases[] = {
        {R"("0.249.0")", true},     {R"("0.248.2.0")", true},     {R"("1")", true},
        {R"("0.248.10")", true},    {R"("0.248.2")", false},      {R"("0.248.02")", false},
        {R"("0.248.1")", false},    {R"("0.248")", false},        {R"("V0.249.0")", false},
        {R"("0.249.0-beta")", false}, {R"("0.249.")", false},     {R"("0..249")", false},
        {R"("")", false},           {R"("   ")", false},          {"0.249", false},
        {"null", false},            {"[\"0.249.0\"]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check(manifest(c.version)).has_value(), c.accepted) << c.version;
    }
}

TEST(CheckManifest, RequiredMembers) {
    const std::string url = R"("url":"https://dl.example/a.exe")";
    const std::string sha = R"("sha256":")" + digest + "\"";
    const std::string version = R"("version":"0.249.0")";
    // Each text spoils one required member and leaves the others valid, so a refusal has one
    // cause. The digests are one digit short, one too long, or of the right length with a letter
    // outside hex.
    const std::string cases[] = {
        "{" + url + "," + sha + "}",
        "{" + version + "," + sha + "}",
        "{" + version + "," + url + "}",
        "{" + version + R"(,"url":"   ",)" + sha + "}",
        "{" + version + R"(,"url":null,)" + sha + "}",
        "{" + version + R"(,"url":7,)" + sha + "}",
        "{" + version + "," + url + R"(,"sha256":")" + digest.substr(1) + "\"}",
        "{" + version + "," + url + R"(,"sha256":")" + digest + "0\"}",
        "{" + version + "," + url + R"(,"sha256":")" + digest.substr(1) + "g\"}",
        "{" + version + "," + url + R"(,"sha256":")" + digest.substr(1) + "G\"}",
        "{" + version + "," + url + R"(,"sha256":"   "})",
        "{" + version + "," + url + R"(,"sha256":null})",
        R"({"Version":"0.249.0",)" + url + "," + sha + "}",  // names are case-sensitive
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(check(c)) << c;
    }
}

TEST(CheckManifest, SizeCountsOnlyAsAPlainWholeNumber) {
    struct Case {
        const char* size;
        std::optional<std::uint64_t> expected;
    };
    // 18446744073709551615 is the largest 64-bit value; one more no longer fits and the parser
    // stores it as floating point. A minus sign makes the parsed number signed, so -0 is dropped
    // although it equals 0.
    const Case cases[] = {
        {"123", 123u},
        {"0", 0u},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"12.0", std::nullopt},
        {"1e3", std::nullopt},
        {"\"123\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
    };
    for (const auto& c : cases) {
        auto update = check(manifest("\"0.249.0\"", std::string(",\"size\":") + c.size));
        ASSERT_TRUE(update) << c.size;  // a bad size never refuses the manifest
        EXPECT_EQ(update->size, c.expected) << c.size;
    }
}

TEST(CheckManifest, NotesOfAnotherTypeAreEmpty) {
    // An absent member and one of the wrong type give the same empty notes.
    for (const char* notes : {"42", "null", "{}", "[\"a\"]"}) {
        auto update = check(manifest("\"0.249.0\"", std::string(",\"notes\":") + notes));
        ASSERT_TRUE(update) << notes;
        EXPECT_EQ(update->notes, "") << notes;
    }
}

TEST(CheckManifest, NotAnObjectOrABadRunningVersionGivesNothing) {
    for (const char* text : {"[]", "null", "\"0.249.0\"", "3", "{}"}) {
        EXPECT_FALSE(check(text)) << text;
    }
    // The running version must parse too, or there is nothing to compare with. It gets the same
    // trimming and v handling, as the last check shows.
    EXPECT_FALSE(check(manifest("\"0.249.0\""), "V0.248.2"));
    EXPECT_FALSE(check(manifest("\"0.249.0\""), ""));
    EXPECT_TRUE(check(manifest("\"0.249.0\""), " v0.248.2 "));
}

}  // namespace
}  // namespace talvex
