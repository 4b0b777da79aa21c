#pragma once
// The DNS fields of the settings turned into the engine's DNS choice, or
// the sentence that tells the user why they can't be used. The options
// show the sentence; everything else falls back to the system's resolver
// without a word.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "engine/dns/dns_config.h"

namespace harvel::model {

struct Settings;

// The stored "dns_mode" values; any other one means the system's resolver.
inline constexpr std::uint8_t dns_mode_plain = 1;
inline constexpr std::uint8_t dns_mode_tls = 2;
inline constexpr std::uint8_t dns_mode_https = 3;

// The protocol a stored "dns_mode" asks with; none for the system's.
std::optional<engine::DnsProtocol> dns_protocol(std::uint8_t mode);

struct DnsFields {
    std::uint8_t mode = 0;
    std::string provider{};
    std::string servers{};
    std::string tls_name{};
    std::string doh_url{};
    std::string nextdns_id{};
    bool fallback = false;
};

DnsFields dns_fields(const Settings& settings);

// A translated sentence when the fields can't make a choice.
std::expected<engine::DnsConfig, std::string> check_dns_choice(const DnsFields& fields);

// The settings' choice; the system's resolver when the check refuses it.
engine::DnsConfig dns_config(const Settings& settings);

}  // namespace harvel::model
