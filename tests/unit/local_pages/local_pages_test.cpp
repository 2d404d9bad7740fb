/*
 * Drives fw::serve_local_page with raw request paths and checks the status, body, content type and
 * Content-Security-Policy it answers with. Each test builds an AppContext through context_with,
 * from the generated asset table or from one filled with freshly compressed texts, and then asks
 * for paths. The policy tests take the header apart with directives and directive, and compare its
 * hashes with the table's own or with one computed here from the script's bytes. A path that
 * matches no entry falls back to /index.html, so many cases tell a hit from a miss by the body
 * alone.
 */
#include <gtest/gtest.h>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/asset_table.hpp"
#include "framework/local_pages.hpp"

namespace {

// script-src already lists 'self' here, so with this policy the only expected change is the added
// script hash.
constexpr const char* policy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src http: https:; base-uri 'none'; "
    "form-action 'none'";

// Sets just the policy and the assets; a test that needs another setting, such as
// csp_modification_disabled, changes it on the returned context before serving.
std::unique_ptr<fw::AppContext> context_with(fw::AssetTable assets, std::string csp = policy) {
    auto context = std::make_unique<fw::AppContext>();
    context->config.csp = std::move(csp);
    context->assets = std::move(assets);
    return context;
}

// Splits at a semicolon followed by one space, so "a; b" gives "a" and "b", and an empty header
// gives one empty string. It relies on the header being normalised: "a;b" would stay one piece.
std::vector<std::string> directives(const std::string& header) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const auto end = header.find("; ", start);
        // For the last piece end is npos, and the oversized length makes substr take all that
        // remains.
        out.push_back(header.substr(start, end - start));
        if (end == std::string::npos) {
            return out;
        }
        start = end + 2;
    }
}

std::string directive(const std::string& header, const std::string& name) {
    for (auto& d : directives(header)) {
        // The name must be the whole directive or be followed by a space, so asking for script-src
        // does not return a script-src-elem directive.
        if (d == name || d.starts_with(name + " ")) {
            return d;
        }
    }
    return {};
}

std::vector<std::uint8_t> brotli(std::string_view text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
    // In and out value: the encoder reads it as the room in out and overwrites it with the length
    // written, to which out is then cut.
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

std::string sha256_source(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
    // Base64 writes 4 characters for each 3 bytes begun, plus a closing zero. Even the largest
    // digest, 64 bytes, needs 88 + 1 = 89, which fits in these 128.
    unsigned char encoded[2 * EVP_MAX_MD_SIZE];
    const int length = EVP_EncodeBlock(encoded, digest, static_cast<int>(size));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length)) + "'";
}

// One request and the answer expected for it; policy tells whether the response must carry a
// Content-Security-Policy header at all, not what it says.
struct Case {
    std::string request;
    std::string asset;  // the table entry whose bytes answer
    std::string type;
    bool policy;
};

// Cuts the request short because one of the cases is over 100,000 characters long and would flood
// the test output.
void PrintTo(const Case& c, std::ostream* out) { *out << c.request.substr(0, 60); }

class LocalPageServer : public testing::TestWithParam<Case> {};

TEST_P(LocalPageServer, AnswersFromTheTable) {
    const auto& c = GetParam();
    const auto context = context_with(talvex::asset_table());
    const auto response = fw::serve_local_page(*context, c.request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, c.type);
    EXPECT_EQ(response.content_security_policy.has_value(), c.policy);
    EXPECT_EQ(response.body, context->assets.find_asset(c.asset).value());
}

const std::string page = "/index.html";
const std::string html = "text/html";

// The query and fragment are dropped and escapes are decoded before the lookup, so
// /offline%2Ejs?v=2 would name /offline.js. A missing leading slash and one extra trailing slash
// are tolerated. Dot segments, doubled slashes and a decoded zero byte are not cleaned up:
// /%2Foffline.js becomes //offline.js, which is no key, and gets the page with status 200. The
// last two cases check that very long names and long runs of bare percent signs end the same way.
INSTANTIATE_TEST_SUITE_P(
    Paths, LocalPageServer,
    testing::Values(
        Case{"/", page, html, true}, Case{"", page, html, true},
        Case{"/?retry=https%3A%2F%2Fapp.talvex.example%2Fdesk%3Fid%3D7", page, html, true},
        Case{"/index.html?retry=https%3A%2F%2Fapp.talvex.example%2F", page, html, true},
        Case{"/index.html#top", page, html, true}, Case{"/index", page, html, true},
        Case{"/index/", page, html, true}, Case{"/offline.js", "/offline.js", "text/javascript", false},
        Case{"/offline.css", "/offline.css", "text/css", false},
        Case{"/offline.js?v=2#x", "/offline.js", "text/javascript", false},
        Case{"/offline.css/", "/offline.css", "text/css", false},
        Case{"/offline%2Ejs", "/offline.js", "text/javascript", false},
        Case{"offline.css", "/offline.css", "text/css", false},
        // Anything that names nothing else gets the page, whatever its extension.
        Case{"/nothing.png", page, html, true}, Case{"/offline.js.map", page, html, true},
        Case{"/OFFLINE.JS", page, html, true}, Case{"/%zz%4", page, html, true}, Case{"/%", page, html, true},
        Case{"/%FF%FE%C0%80", page, html, true}, Case{"/\xff\xfe", page, html, true},
        Case{"/../offline.js", page, html, true}, Case{"/..%2F..%2Fetc%2Fpasswd", page, html, true},
        Case{"/./offline.js", page, html, true}, Case{"//offline.js", page, html, true},
        Case{"/%2Foffline.js", page, html, true}, Case{"/offline.js%00", page, html, true},
        Case{"//", page, html, true}, Case{"/" + std::string(100000, 'a'), page, html, true},
        Case{"/" + std::string(20000, '%'), page, html, true}));

TEST(LocalPageServer, PolicyIsTheConfiguredOneWithTheScriptHash) {
    const auto context = context_with(talvex::asset_table());
    const auto header = fw::serve_local_page(*context, "/").content_security_policy.value();
    // Hashing the decompressed script here, instead of asking the table, also proves that the hash
    // stored at build time belongs to the bytes being served.
    const auto hash = sha256_source(context->assets.find_asset("/offline.js").value());
    ASSERT_EQ(hash.size(), 53u);

    const auto got = directives(header);
    const std::set<std::string> expected = {
        "default-src 'none'", "script-src 'self' " + hash, "style-src 'self'", "connect-src http: https:",
        "base-uri 'none'", "form-action 'none'"};
    // The set below ignores order and would hide a repeated directive, so the count is checked
    // apart from it.
    EXPECT_EQ(got.size(), 6u);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
}

TEST(LocalPageServer, PolicyAddsSelfOnlyWhenMissingAndCreatesTheDirective) {
    const auto table = talvex::asset_table();
    const auto hash = table.script_hashes("/index.html").at(0).source;

    // Stray spaces and empty directives vanish from the result. This script-src has a source but
    // not 'self', so 'self' is added after https: and before the hash.
    auto context = context_with(table, "  default-src 'none' ;script-src   https:  ;; ");
    auto header = fw::serve_local_page(*context, "/").content_security_policy.value();
    EXPECT_EQ(header, "default-src 'none'; script-src https: 'self' " + hash);

    // With no script-src to extend, a whole directive is added, which makes two in all.
    context = context_with(table, "default-src 'none'");
    header = fw::serve_local_page(*context, "/").content_security_policy.value();
    EXPECT_EQ(directive(header, "script-src"), "script-src 'self' " + hash);
    EXPECT_EQ(directives(header).size(), 2u);
}

TEST(LocalPageServer, StyleHashesExtendStyleSrc) {
    const auto generated = talvex::asset_table();
    const fw::AssetTable table(generated.entries(),
                               {{fw::HashDirective::script_src, "'sha256-a'"}},
                               {{"/index.html", {{fw::HashDirective::style_src, "'sha256-b'"}}}});
    // This policy has style-src but no script-src, so one hash extends an existing directive while
    // the other makes a new one. 'self' is already in style-src and must not appear twice.
    const auto context = context_with(table, "style-src 'self' https:");
    const auto header = fw::serve_local_page(*context, "/").content_security_policy.value();
    EXPECT_EQ(directive(header, "style-src"), "style-src 'self' https: 'sha256-b'");
    EXPECT_EQ(directive(header, "script-src"), "script-src 'self' 'sha256-a'");
}

TEST(LocalPageServer, PolicyStaysAsConfiguredWhenModificationIsDisabled) {
    auto context = context_with(talvex::asset_table());
    context->config.csp_modification_disabled = true;
    // The configured text must come back byte for byte, with no hash and no tidying.
    EXPECT_EQ(fw::serve_local_page(*context, "/").content_security_policy, policy);
}

TEST(LocalPageServer, WithoutThePageNamelessPathsAreNotFound) {
    const auto generated = talvex::asset_table();
    std::vector<fw::AssetEntry> entries;
    // Leaves out the page itself, which takes away the fallback that hides misses in the other
    // tests.
    std::ranges::copy_if(generated.entries(), std::back_inserter(entries),
                         [](const fw::AssetEntry& e) { return e.path != "/index.html"; });
    const auto context = context_with(fw::AssetTable(entries, {}, {}));

    // The answer is a 500, and its body gives the name without the leading slash and the query.
    auto response = fw::serve_local_page(*context, "/nothing.png?x=1");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "asset not found: nothing.png");
    EXPECT_FALSE(response.content_security_policy);

    // The root path is reported under the name of the page it stands for.
    response = fw::serve_local_page(*context, "/");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "asset not found: index.html");

    // The message uses the decoded path, in which the invalid byte FF has become U+FFFD.
    response = fw::serve_local_page(*context, "/%FFx");
    EXPECT_EQ(response.body, "asset not found: \xEF\xBF\xBDx");

    // Losing the page affects misses only; an exact key is still served.
    EXPECT_EQ(fw::serve_local_page(*context, "/offline.js").status, 200);
}

// HTML is recognised by its start before the extension counts; the policy goes with ".html" keys.
TEST(LocalPageServer, ContentTypeBySniffingThenExtension) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"/index.html", "<!DOCTYPE html><p>page"}, {"/looks.js", " \n<!doctype HTML>\n"},
        {"/comment.css", "<!-- x -->"},           {"/plain.html", "just text"},
        {"/script.js", "<html-ish"},              {"/data.bin", "<b>"},
        {"/blob.bin", "\x89PNG"}};
    // Owns the compressed bytes. The entries only hold spans into these buffers, so data has to
    // outlive each lookup made through the context.
    std::vector<std::vector<std::uint8_t>> data;
    for (const auto& file : files) {
        data.push_back(brotli(file.second));
    }
    std::vector<fw::AssetEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        entries.push_back({files[i].first, data[i]});
    }
    const auto context = context_with(fw::AssetTable(entries, {}, {}));
    // /looks.js is HTML despite its extension, since leading whitespace and letter case do not
    // matter to the sniffing. /script.js starts with "<html-ish", where the tag name runs on past
    // html, so its extension decides. /plain.html has no markup at all and is HTML by extension
    // alone.
    const std::vector<std::tuple<std::string, std::string, bool>> expected = {
        {"/looks.js", "text/html", false},   {"/comment.css", "text/html", false},
        {"/plain.html", "text/html", true},
        {"/script.js", "text/javascript", false}, {"/data.bin", "text/html", false},
        {"/blob.bin", "application/octet-stream", false}};
    for (const auto& [request, type, policy_header] : expected) {
        const auto response = fw::serve_local_page(*context, request);
        EXPECT_EQ(response.content_type, type) << request;
        EXPECT_EQ(response.content_security_policy.has_value(), policy_header) << request;
    }
}

// Each entry holds its own name, so an answer shows which key the decoded path hit.
TEST(LocalPageServer, DecodesPathsBeforeTheLookup) {
    // The keys with a bare or broken percent sign exist so that a malformed escape can be seen to
    // stay literal text. Without them such requests would get the page and show nothing about the
    // decoding.
    const std::vector<std::string> names = {
        "/index.html", "/a b", "/\xEF\xBF\xBD", "/\xEF\xBF\xBD(", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
        "/x\xEF\xBF\xBD\xEF\xBF\xBDy", "/\xC3\xA9", "/%", "/%4", "/%zz", "/dir/index.html", "/page.html"};
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<fw::AssetEntry> entries;
    for (const auto& name : names) {
        data.push_back(brotli(name));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        entries.push_back({names[i], data[i]});
    }
    const auto context = context_with(fw::AssetTable(entries, {}, {}));

    // Invalid UTF-8 becomes U+FFFD once per longest valid beginning of a sequence. F0 9F 98 starts
    // a real four-byte character, so the three bytes give one replacement. ED cannot be followed
    // by A0, so ED, A0 and 80 give one each. In C3 28 only C3 is replaced and the bracket
    // survives.
    const std::vector<std::pair<std::string, std::string>> requests = {
        {"/a%20b", "/a b"},
        {"/%FF", "/\xEF\xBF\xBD"},
        {"/%C3%28", "/\xEF\xBF\xBD("},                               // a lead byte without its continuation
        {"/%F0%9F%98", "/\xEF\xBF\xBD"},                             // a sequence cut short: one replacement
        {"/%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},        // an encoded surrogate: three
        {"/x%C0%AFy", "/x\xEF\xBF\xBD\xEF\xBF\xBDy"},                     // overlong
        {"/%c3%a9", "/\xC3\xA9"},
        {"/%", "/%"},
        {"/%4", "/%4"},
        {"/%zz", "/%zz"},
        {"/dir", "/dir/index.html"},
        {"/dir/", "/dir/index.html"},
        {"/page", "/page.html"},
        {"/%FE%FE", "/index.html"},  // two replacements name nothing else
    };
    for (const auto& [request, entry] : requests) {
        EXPECT_EQ(fw::serve_local_page(*context, request).body, entry) << request;
    }
}

}  // namespace
