#pragma once

#include <gio/gio.h>

namespace fw::gtk {

// WebView2's web error status for a failed load, from the GLib error WebKit reports and the
// certificate problems it reported before (load-failed-with-tls-errors).
[[nodiscard]] int web_error_status_for(const GError* error, GTlsCertificateFlags tls_errors);

}  // namespace fw::gtk
