/*
 * Tests load_failed, which decides from a success flag, a web error status and an HTTP status
 * whether a page load counts as failed.
 */
#include <gtest/gtest.h>

#include "webview2/offline_fallback.hpp"

namespace talvex {
namespace {

TEST(OfflineFallback, CountsOnlyNetworkFailuresAndGatewayErrors) {
    struct Case {
        bool success;
        int status;
        int http;
        bool failed;
    } cases[] = {
        // Not a success with status 6 to 13: the host could not be reached.
        {false, 6, 0, true},  {false, 7, 0, true},    {false, 12, 0, true},  {false, 13, 0, true},
        {false, 5, 0, false}, {false, 1, 0, false},   {false, 0, 0, false},  {false, 14, 0, false},
        {false, 15, 0, false}, {true, 12, 0, false},
        // Gateway errors whatever success says.
        {true, 0, 502, true}, {false, 0, 504, true}, {true, 0, 520, true}, {true, 0, 530, true},
        {true, 0, 404, false}, {true, 0, 500, false}, {true, 0, 501, false}, {true, 0, 505, false},
        {true, 0, 519, false}, {true, 0, 531, false}, {false, 3, 500, false}, {false, 9, 404, true},
    };
    // The table probes both sides of each limit: 501 and 505 do not count while 502 and 504 do,
    // likewise 519 and 531 against 520 and 530. With status 9, even a 404 counts.
    for (const auto& c : cases) {
        EXPECT_EQ(load_failed(c.success, c.status, c.http), c.failed)
            << c.success << " " << c.status << " " << c.http;
    }
}

}  // namespace
}  // namespace talvex
