// Targets: parsing a typical app-host address under 1 us, a URL pattern match under 0.5 us.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/url.hpp"
#include "framework/url_pattern.hpp"

namespace {

// Has a path of several segments, a query and a fragment, so a parse goes through more than the
// host.
constexpr const char* app_address = "https://app.talvex.example/workspace/desk/layouts/42?view=full&tab=3#section-2";

void parse_app_host_address(benchmark::State& state) {
    for (auto _ : state) {
        auto url = fw::Url::parse(app_address);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_app_host_address);

void parse_relative_reference(benchmark::State& state) {
    const auto base = fw::Url::parse(app_address).value();
    for (auto _ : state) {
        // Resolves against the base's folder: from /workspace/desk/layouts/42 the result is
        // /workspace/desk/layouts/43?view=compact, with the base's query and fragment dropped.
        auto url = fw::Url::parse("../layouts/43?view=compact", &base);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_relative_reference);

void parse_internationalized_host(benchmark::State& state) {
    for (auto _ : state) {
        // The two escaped bytes are the UTF-8 form of u with an umlaut. Such a host has to be
        // converted to its ASCII form, xn--mnchen-3ya.example, which the plain addresses above do
        // not need.
        auto url = fw::Url::parse("https://m\xC3\xBCnchen.example/desk?id=7");
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_internationalized_host);

void serialize_href(benchmark::State& state) {
    // Parsed outside the loop, so that producing the text is measured alone.
    const auto url = fw::Url::parse(app_address).value();
    for (auto _ : state) {
        auto href = url.href();
        benchmark::DoNotOptimize(href);
    }
}
BENCHMARK(serialize_href);

void same_origin_check(benchmark::State& state) {
    const auto origin = fw::Url::parse("https://app.talvex.example/").value();
    const auto url = fw::Url::parse(app_address).value();
    // The two addresses differ in path, query and fragment, none of which is part of an origin.
    for (auto _ : state) benchmark::DoNotOptimize(fw::same_origin(origin, url));
}
BENCHMARK(same_origin_check);

void pattern_match(benchmark::State& state) {
    // Compiled once before the loop, as the target concerns matching and not compiling.
    const auto pattern = fw::UrlPattern::compile("https://app.talvex.example/*").value();
    const auto url = fw::Url::parse(app_address).value();
    for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(url));
}
BENCHMARK(pattern_match);

// Many wildcards against a long path that almost matches: no backtracking blow-up.
void pattern_match_many_wildcards(benchmark::State& state) {
    std::string pattern_text = "https://app.talvex.example/";
    // Thirty "*a" and a final "*b" against 4096 times the letter a: the missing b rules out a
    // match, but a matcher that backtracks would try a huge number of ways to place the thirty
    // letters before giving up.
    for (int i = 0; i < 30; ++i) pattern_text += "*a";
    pattern_text += "*b";
    const auto pattern = fw::UrlPattern::compile(pattern_text).value();
    const auto url = fw::Url::parse("https://app.talvex.example/" + std::string(4096, 'a')).value();
    for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(url));
}
BENCHMARK(pattern_match_many_wildcards);

void glob_match(benchmark::State& state) {
    const auto glob = fw::Glob::compile("*").value();
    for (auto _ : state) benchmark::DoNotOptimize(glob.matches("popout-3"));
}
BENCHMARK(glob_match);

}  // namespace
