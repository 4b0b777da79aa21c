// Premiumize's error codes, the transfer look-up and the host list.

#include "debrid/services/premiumize/records.h"

#include <array>

#include <fmt/format.h>

#include "debrid/code_table.h"

namespace harvel::debrid::premiumize {

namespace {

// "rate_limit_reached" carries no wait: only a 429's Retry-After names one.
constexpr std::array<CodeRow, 11> code_table{{
    {"not_found", ErrorKind::FileUnavailable},
    {"service_down", ErrorKind::HostDown},
    {"unknown_error", ErrorKind::ServiceDown},
    {"transient_error", ErrorKind::ServiceDown},
    {"permission_denied", ErrorKind::AccountBlocked},
    {"rate_limit_reached", ErrorKind::TooManyRequests},
    {"service_unsupported", std::nullopt},
    {"authentication_failed", ErrorKind::SignIn},
    {"service_limit_reached", ErrorKind::LimitReached},
    {"account_limit_reached", ErrorKind::LimitReached},
    {"link_generation_failed", ErrorKind::ServiceDown},
}};

}  // namespace

// Returns the wider Failure, not a DebridError, because the table has a row without an error kind
// ("service_unsupported").
Failure premiumize_error_kind(std::string_view code, std::string_view message) {
    return failure_by_code(code_table, code, message);
}

// The list is taken by value so that the match can be moved out of it. With duplicate ids the
// first wins; an empty list or an unknown id gives none.
std::optional<PmTransfer> premiumize_find_transfer(std::vector<PmTransfer> transfers, std::string_view id) {
    for (PmTransfer& transfer : transfers) {
        if (transfer.id == id) return std::move(transfer);
    }
    return std::nullopt;
}

// For the hosts "a.com" and "b", with "b" aliased to "b.net", the result is "a.com", "b.net".
// Duplicates are kept, and aliases of a name that is not in directdl are left out.
std::vector<std::string> premiumize_host_list(const Services& services) {
    std::vector<std::string> hosts;
    for (const std::string& host : services.directdl) {
        if (host.find('.') != std::string::npos) hosts.push_back(host);
        // Looked up even for a name without a dot, which is not listed itself but can still lead
        // to real domains.
        if (const auto aliases = services.aliases.find(host); aliases != services.aliases.end()) {
            hosts.insert(hosts.end(), aliases->second.begin(), aliases->second.end());
        }
    }
    return hosts;
}

// The number 42 and the text "42" both give "42", so either form compares equal later. An empty
// text comes back as an empty string, not as none.
std::optional<std::string> premiumize_id_text(const JsonValue& id) {
    switch (id.kind) {
        case JsonValue::Kind::Integer: return std::to_string(id.integer);
        case JsonValue::Kind::Unsigned: return std::to_string(id.unsigned_number);
        case JsonValue::Kind::Float: return fmt::format("{}", id.floating);
        case JsonValue::Kind::String: return id.text;
        default: return std::nullopt;
    }
}

}  // namespace harvel::debrid::premiumize
