/*
 * Maps the GLib error of a failed load to one of the WebView2-style status numbers. The error's
 * domain is looked at first, because codes are only unique within their domain: the same number
 * means different things for GIO and for TLS. GIO and TLS errors go on to a helper each, while the
 * other domains are settled in place. Whatever has no counterpart ends as unknown, so a caller
 * gets a status for every input, a null error included.
 */
#include "load_error.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "framework/webview.hpp"

namespace fw::gtk {

namespace {

namespace status = web_error_status;

int io_status(int code) {
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED: return status::cannot_connect;
        case G_IO_ERROR_TIMED_OUT: return status::timeout;
        case G_IO_ERROR_HOST_UNREACHABLE: return status::server_unreachable;
        case G_IO_ERROR_NETWORK_UNREACHABLE: return status::disconnected;
        case G_IO_ERROR_HOST_NOT_FOUND: return status::host_name_not_resolved;
        // GIO reports a reset connection as closed as well; WebView2 calls that aborted.
        case G_IO_ERROR_CONNECTION_CLOSED: return status::connection_aborted;
        case G_IO_ERROR_NOT_CONNECTED: return status::disconnected;
        case G_IO_ERROR_PROXY_FAILED: return status::cannot_connect;
        case G_IO_ERROR_INVALID_DATA: return status::error_http_invalid_server_response;
        case G_IO_ERROR_CANCELLED: return status::operation_canceled;
        default: return status::unknown;
    }
}

// The certificate flags count only for a bad certificate; other TLS errors are decided by the code
// alone. The first match wins, so a certificate both revoked and expired is reported as revoked.
int tls_status(int code, GTlsCertificateFlags flags) {
    if (code == G_TLS_ERROR_CERTIFICATE_REQUIRED) return status::client_certificate_contains_errors;
    if (code != G_TLS_ERROR_BAD_CERTIFICATE) return status::certificate_is_invalid;
    if (flags & G_TLS_CERTIFICATE_REVOKED) return status::certificate_revoked;
    if (flags & (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED)) return status::certificate_expired;
    // Compared for equality, not as a bit: a wrong host name is reported only when it is the sole
    // problem. Together with an unknown issuer, for example, the result is the general invalid
    // status.
    if (flags == G_TLS_CERTIFICATE_BAD_IDENTITY) return status::certificate_common_name_incorrect;
    return status::certificate_is_invalid;
}

}  // namespace

int web_error_status_for(const GError* error, GTlsCertificateFlags tls_errors) {
    if (!error) return status::unknown;
    if (error->domain == G_IO_ERROR) return io_status(error->code);
    if (error->domain == G_RESOLVER_ERROR) return status::host_name_not_resolved;
    if (error->domain == G_TLS_ERROR) return tls_status(error->code, tls_errors);
    if (error->domain == SOUP_SESSION_ERROR) {
        // Both codes mean that the server's answer could not be made sense of, in its framing or
        // in its content encoding.
        bool garbled = error->code == SOUP_SESSION_ERROR_PARSING || error->code == SOUP_SESSION_ERROR_ENCODING;
        return garbled ? status::error_http_invalid_server_response : status::unknown;
    }
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return status::operation_canceled;
        if (error->code == WEBKIT_NETWORK_ERROR_TRANSPORT) return status::server_unreachable;
        return status::unknown;
    }
    // A navigation that a policy stopped, our own navigation handler's included.
    if (error->domain == WEBKIT_POLICY_ERROR) {
        return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE ? status::operation_canceled
                                                                                          : status::unknown;
    }
    return status::unknown;
}

}  // namespace fw::gtk
