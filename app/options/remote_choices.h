#pragma once
// The Remote page's decisions without drawing: the port as typed read
// back, the "Listen on:" entries, whether the page's choices differ from
// the server's, the state line, the paired devices' rows, and the two
// acts that reach the running remote while the window is open: pairing a
// device (the page's choices applied first) and forgetting one.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options_state.h"
#include "app/options/proxy_page_choices.h"
#include "engine/net/net_adapter.h"
#include "model/remote/paired_devices.h"
#include "model/remote/remote_settings.h"
#include "remote/lib/remote_control.h"

namespace harvel::app::options {

// The typed port, trimmed, with one optional "+", when it is decimal digits
// from 1024 to 65535; `base_port` for any other text.
std::uint16_t remote_port_rule(std::string_view text, std::uint16_t base_port);

// Every local address, this computer only, each adapter's IPv4 then IPv6
// addresses, and a stored address no adapter holds as "(not connected)".
AdapterEntries listen_entries(std::span<const engine::NetAdapter> adapters, std::string_view remote_listen);

// The working copy's remote configuration, its port read by the port rule.
model::RemoteSettings remote_config(const OptionsState& state);
// The page's choices differ from those the server was last handed: the
// window's opening ones, or those "Pair a device..." applied since (else
// the server's own state, a port in use say, would never show after it).
bool remote_choices_changed(const OptionsState& state);

enum class RemoteLineKind : std::uint8_t { changes_on_ok, off, on, this_computer_only, no_network, port_in_use, failed };
struct RemoteLine {
    RemoteLineKind kind = RemoteLineKind::off;
    std::string value;  // the port in decimal, or the server's error text
    bool operator==(const RemoteLine&) const = default;
};
RemoteLine remote_line(bool changed, const std::optional<remote::RemoteStatus>& status);
// Listening, and every bound socket on a loopback address: no phone or
// other computer can connect.
bool this_computer_only(const remote::RemoteStatus& status);
bool is_error_line(RemoteLineKind kind);

// The server's devices in its order; a time of 0 is unknown.
std::vector<model::PairedDevice> paired_devices(std::span<const remote::Device> devices);
// The name first-strong isolated, the paired and last-seen local times.
std::vector<std::vector<std::string>> devices_rows(std::span<const model::PairedDevice> devices);

// "12345678" as "1234 5678".
std::string grouped_code(std::string_view code);
// The whole seconds left as minutes, a colon and two-digit seconds ("9:59").
std::string countdown_text(remote::Monotonic::duration left);
// What the QR code carries: the address, with "#pair=" and the code while
// one works.
std::string pairing_link(std::string_view address, const std::optional<remote::CodeOnOffer>& code);

// The state's remote handle replaced.
void with_remote(OptionsState& state, std::shared_ptr<remote::RemoteControl> handle);
// With a handle: the page's configuration applied to the running server
// off the window thread, then a fresh code; then the pairing window, in
// place of any sub-window open.
void pair(OptionsState& state);
// The Remote page, then `pair`.
void open_pairing(OptionsState& state);
// The selected device forgotten by the running server (its list is saved
// on a thread of its own) and the selection cleared; a selection past the
// list, or no handle, does nothing.
void forget_selected_device(OptionsState& state);

}  // namespace harvel::app::options
