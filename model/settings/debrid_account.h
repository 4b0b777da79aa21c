#pragma once
// A premium-link account as the settings keep it: which service, whether it
// is used, the user name and state shown for it, and its secret, which in
// memory is the account's credential as compact JSON text and in the file
// its stored form. An account given as {} is a complete one (enabled, on
// the first service).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "json/choice_sink.h"
#include "json/record_sink.h"
#include "model/secrets/secret_text.h"

namespace harvel::model {

// In the order of their stored names; the first is the default.
enum class ServiceKind : std::uint8_t { RealDebrid, AllDebrid, Premiumize, TorBox, MegaDebrid };

// "Real-Debrid", "AllDebrid", … as the user reads them.
std::string_view service_display_name(ServiceKind service);

struct DebridAccount {
    std::uint64_t id = 0;
    ServiceKind service = ServiceKind::RealDebrid;
    bool enabled = true;
    std::string user;
    std::string state;
    std::string secret;

    bool operator==(const DebridAccount&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct ChoiceNames<model::ServiceKind> {
    static constexpr std::array<std::string_view, 5> names{"RealDebrid", "AllDebrid", "Premiumize", "TorBox",
                                                           "MegaDebrid"};
};

template <>
struct RecordFields<model::DebridAccount> {
    using R = model::DebridAccount;
    static constexpr std::string_view name = "DebridAccount";
    static constexpr std::tuple fields{
        field<&R::id>("id"),
        field<&R::service>("service"),
        field<&R::enabled>("enabled"),
        field<&R::user>("user"),
        field<&R::state>("state"),
        hooked_field<&R::secret, model::secrets::read_secret_text, model::secrets::write_secret_text>("secret"),
    };
};

}  // namespace harvel::json
