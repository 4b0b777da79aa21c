/*
 * Looks up each switch on its own, so their order is free, and gives a result only when all three
 * have a value and the process id fits.
 */
#include "crash/monitor_args.h"

#include <algorithm>
#include <limits>

#include "i18n/whole_number.h"

namespace harvel::crash {
namespace {

// The element after the first one equal to `name`.
std::optional<std::string_view> value_after(std::span<const std::string> args,
                                            std::string_view name) {
    const auto found = std::ranges::find(args, name);
    // The next element is taken whatever it is: in "--data --parent 7" the data folder becomes
    // "--parent" and the parent 7.
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    return *(found + 1);
}

}  // namespace

std::optional<MonitorArgs> parse_monitor_args(std::span<const std::string> args) {
    const auto socket = value_after(args, monitor_switch);
    const auto data = value_after(args, data_switch);
    const auto parent = value_after(args, parent_switch);
    if (!socket || !data || !parent) return std::nullopt;
    const auto pid = i18n::parse_whole_number(*parent);
    // The range is tested before the cast, which would silently turn a larger number into another
    // id.
    if (!pid || *pid > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return MonitorArgs{std::string(*socket), std::filesystem::path(std::string(*data)),
                       static_cast<std::uint32_t>(*pid)};
}

}  // namespace harvel::crash
