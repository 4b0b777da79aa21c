#pragma once
// The "DNS settings" window's decisions without drawing: the fields it
// hands the settings' check each frame, which ways a provider row offers,
// what a provider row will ask, when "Test" may be pressed, what pressing
// it starts (a fresh test state; an older test still running goes on into
// a state nobody reads) and the line under it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "app/options/sub_windows.h"
#include "app/wake/wake.h"
#include "engine/dns/dns_config.h"
#include "model/network/dns_choice.h"

namespace harvel::app::options {

model::DnsFields dns_fields_of(const DnsWindowState& edit);

// Whether the window's provider offers way `how` (1, 2 or 3): always for
// the user's own servers.
bool dns_way_offered(const DnsWindowState& edit, std::uint8_t how);

// What a provider row asks in the chosen way: its addresses joined by
// ", ", its certificate name or its HTTPS address; empty for own servers.
std::string provider_server_text(const DnsWindowState& edit);

// A test state exists and has no result yet.
bool dns_test_running(const DnsWindowState& edit);
bool dns_test_enabled(const DnsWindowState& edit, bool choice_valid);

// "Test": a new state replaces the old one, then the test is started on a
// thread of its own with `choice` and the binding of the moment.
void start_dns_test(DnsWindowState& edit, const engine::DnsConfig& choice, const WakeFunction& wake);

// The line beside "Test": the check's message, else "Asking..." or the
// test's text, else nothing. `warning` asks for the warning colour.
struct DnsResultLine {
    std::string text;
    bool warning = false;
    bool operator==(const DnsResultLine&) const = default;
};
std::optional<DnsResultLine> dns_result_line(const DnsWindowState& edit,
                                             const std::expected<engine::DnsConfig, std::string>& checked);

}  // namespace harvel::app::options
