/*
 * Tells which schemes may leave the application and builds the address of the offline page, with
 * the address to retry form-encoded in its query.
 */
#include "origin/origin.hpp"

#include <cstdlib>

namespace talvex {

bool is_external_scheme(const fw::Url& url) {
    auto scheme = url.scheme();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

fw::Url offline_url(const fw::LocalPageOrigin& local, const fw::Url& origin, const fw::Url& current) {
    // The base is fixed and always parses.
    auto base = fw::Url::parse(local.text() + "/index.html");
    if (!base) std::abort();
    // A current address of another origin is replaced by the app's own, so "retry" never carries a
    // foreign one.
    std::string value = same_origin(origin, current) ? current.href() : origin.href();
    auto url = fw::Url::parse(base->href() + "?" + fw::form_urlencoded_serialize({{"retry", value}}));
    if (!url) std::abort();
    return *url;
}

}  // namespace talvex
