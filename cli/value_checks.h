#pragma once
// The checks a command-line value passes before it becomes a typed value.
// Numbers are strict decimal: digits with one optional leading '+', so
// "0x7" is no number and "010" is ten.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/hash.h"
#include "engine/url.h"
#include "i18n/whole_number.h"

namespace harvel::cli {

enum class ValueCheck : std::uint8_t {
    Text,         // any valid UTF-8 text
    Path,         // any bytes but none
    AbsoluteUrl,  // an absolute http, https, ftp, ftps or ftpes address
    Connections,  // 1 to 128
    WholeNumber,  // 0 to the largest unsigned 64-bit number
    FileNumbers,  // whole numbers separated by commas
    OnOff,        // exactly "on" or "off"
    Checksum,     // parse_checksum_arg
    Dns,          // parse_dns_arg
    None,         // switches
};

// What a check gives, by check: Text and OnOff a string, Path a path,
// AbsoluteUrl a Url, Connections a uint32, WholeNumber a uint64,
// FileNumbers a list, Checksum a Hash, Dns a DnsConfig; a switch a bool.
using ArgValue =
    std::variant<bool, std::string, std::filesystem::path, std::uint32_t, std::uint64_t,
                 std::vector<std::uint64_t>, engine::Url, engine::Hash, engine::DnsConfig>;

// The typed value, or the reason the parser shows for refusing `text`.
std::expected<ArgValue, std::string> check_value(ValueCheck check, std::string_view text);

using i18n::NumberProblem;
using i18n::parse_whole_number;

}  // namespace harvel::cli
