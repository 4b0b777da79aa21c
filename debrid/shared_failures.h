#pragma once
// The fixed failures several operations share, each an Other with its own
// words.

#include <string>
#include <string_view>

#include "debrid/outcome.h"

namespace harvel::debrid {

inline constexpr std::string_view unusable_id_text = "the service gave an id Harvel can't use";
inline constexpr std::string_view unsupported_host_text = "this file host isn't supported";
inline constexpr std::string_view no_file_text = "the service gave no file for this link";
inline constexpr std::string_view unreadable_link_text = "the service gave a link Harvel can't read";
inline constexpr std::string_view cancelled_text = "cancelled";

// An id a service returned, before it goes into a request path: ASCII
// letters, digits, "-" and "_", at least one.
Outcome<std::string> check_service_id(std::string id);

// The failure itself, or "this file host isn't supported" for NotSupported.
DebridError unsupported_host_error(const Failure& failure);

DebridError no_file_error();

}  // namespace harvel::debrid
