#pragma once
// A sign-in page a service hands out (a device-code or PIN page) is shown
// or opened only when it lies on that service's own domain over https: an
// answer that names any other page could send the user to a look-alike
// that asks for their password.

#include <expected>
#include <string_view>

#include "debrid/outcome.h"
#include "debrid/services.h"

namespace harvel::debrid {

// Accepted when the link, read by the URL Standard, is https without a
// user name, password or port, on the service's domain or a name under
// it; else ServiceDown. An accepted link is used as it was given.
std::expected<void, DebridError> check_sign_in_link(ServiceKind kind, std::string_view link);

}  // namespace harvel::debrid
