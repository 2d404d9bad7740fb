/*
 * Runs a table of GLib, libsoup and WebKit errors through web_error_status_for() and compares each
 * result with a status constant of the webview layer. The error's domain and code choose the
 * status, and for a bad certificate the TLS flags refine it. Errors with no counterpart, an
 * unfamiliar domain and a null error all have to give unknown.
 */
#include "load_error.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "framework/webview.hpp"

namespace fw::gtk {
namespace {

namespace status = web_error_status;

// One error with the certificate flags that go with it. The code has a meaning only within its
// domain, so the two are kept together.
struct Case {
    GQuark domain;
    int code;
    GTlsCertificateFlags tls;
    int expected;
};

TEST(LoadError, MapsGLibErrorsOntoWebView2Numbers) {
    const auto none = static_cast<GTlsCertificateFlags>(0);
    // The domain macros call functions that return quarks at run time, so this table cannot be a
    // compile-time constant. Where several certificate flags are set, their precedence matters:
    // expired together with an unknown authority must give certificate_expired, though the unknown
    // authority alone gives certificate_is_invalid.
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, none, status::cannot_connect},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, none, status::timeout},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, none, status::connection_aborted},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, none, status::server_unreachable},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, none, status::disconnected},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, none, status::host_name_not_resolved},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, none, status::host_name_not_resolved},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, G_TLS_CERTIFICATE_UNKNOWN_CA, status::certificate_is_invalid},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, G_TLS_CERTIFICATE_BAD_IDENTITY,
         status::certificate_common_name_incorrect},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE,
         static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_UNKNOWN_CA),
         status::certificate_expired},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, G_TLS_CERTIFICATE_REVOKED, status::certificate_revoked},
        {G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, none, status::client_certificate_contains_errors},
        {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, none, status::certificate_is_invalid},
        {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_PARSING, none, status::error_http_invalid_server_response},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, none, status::operation_canceled},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, none,
         status::operation_canceled},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, none, status::unknown},
        {G_IO_ERROR, G_IO_ERROR_FAILED, none, status::unknown},
        {g_quark_from_static_string("some-other-error"), 1, none, status::unknown},
    };
    for (const auto& c : cases) {
        // The test owns this error. The check below is an EXPECT, which carries on after a
        // failure, so the error is freed in either case.
        GError* error = g_error_new_literal(c.domain, c.code, "x");
        EXPECT_EQ(web_error_status_for(error, c.tls), c.expected) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
    // A load can be reported without an error object, so null is valid input.
    EXPECT_EQ(web_error_status_for(nullptr, none), status::unknown);
}

}  // namespace
}  // namespace fw::gtk
