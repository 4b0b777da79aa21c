// Ids that may stand in a request path, and the shared failure texts.

#include "debrid/shared_failures.h"

#include <algorithm>

namespace harvel::debrid {

namespace {

bool id_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

Outcome<std::string> check_service_id(std::string id) {
    if (id.empty() || !std::all_of(id.begin(), id.end(), id_character))
        return fail(other_error(std::string(unusable_id_text)));
    return id;
}

DebridError unsupported_host_error(const Failure& failure) {
    if (const auto* error = std::get_if<DebridError>(&failure)) return *error;
    return other_error(std::string(unsupported_host_text));
}

DebridError no_file_error() { return other_error(std::string(no_file_text)); }

}  // namespace harvel::debrid
