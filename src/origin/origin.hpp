#pragma once

#include "framework/local_pages.hpp"
#include "framework/url.hpp"

namespace talvex {

// Both URLs have a tuple origin and the two are equal.
using fw::same_origin;

// http, https and mailto: the addresses the system's default handler may open.
[[nodiscard]] bool is_external_scheme(const fw::Url& url);

// The offline page on the local page host, with the address to return to in "retry".
[[nodiscard]] fw::Url offline_url(const fw::LocalPageOrigin& local, const fw::Url& origin, const fw::Url& current);

}  // namespace talvex
