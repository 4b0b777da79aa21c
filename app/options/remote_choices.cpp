/*
 * Holds the Remote page's decisions and its actions on the running remote. The typed port passes
 * through `remote_port_rule` wherever a configuration is built, so the page's comparison, pairing
 * and OK agree on it. `pair` hands the unsaved choices to the server and records them in
 * `remote_applied`, which `remote_choices_changed` then compares against instead of `base`. The
 * rest turns status, devices and codes into texts and table rows.
 */
#include "app/options/remote_choices.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "app/helpers/table_cells.h"
#include "app/launch/spawn.h"
#include "app/remote/remote_link.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"

namespace harvel::app::options {
namespace {

constexpr std::uint16_t lowest_remote_port = 1024;
constexpr std::string_view em_dash = "\u2014";

// Accepts 1024 to 65535 with spaces around and one leading plus: "+8080" gives 8080, while "80",
// "80a" and "70000" give nothing.
std::optional<std::uint16_t> strict_port(std::string_view text) {
    text = engine::trim_white_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so `value` never grows past 655359 and a long text cannot
        // overflow it.
        if (value > 65535) return std::nullopt;
    }
    if (value < lowest_remote_port) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// The working copy as the server would run it: the typed port read back.
model::Settings remote_settings_copy(const OptionsState& state) {
    model::Settings copy = state.working;
    copy.remote_port = remote_port_rule(state.remote_port_text, state.base.remote_port);
    return copy;
}

// One overload for each status: `std::visit` does not compile if an alternative is left without
// one.
struct LineOf {
    RemoteLine operator()(const remote::StatusOff&) const { return {RemoteLineKind::off, {}}; }
    RemoteLine operator()(const remote::Listening& listening) const {
        return {this_computer_only(listening) ? RemoteLineKind::this_computer_only : RemoteLineKind::on, {}};
    }
    RemoteLine operator()(const remote::NoAddress&) const { return {RemoteLineKind::no_network, {}}; }
    RemoteLine operator()(const remote::PortInUse& busy) const {
        return {RemoteLineKind::port_in_use, std::to_string(busy.port)};
    }
    RemoteLine operator()(const remote::Failed& failed) const { return {RemoteLineKind::failed, failed.text}; }
};

std::optional<std::int64_t> known_time(std::int64_t seconds) {
    // Zero stands for a time that is not known, and becomes an empty optional so that it is not
    // shown as a date.
    if (seconds == 0) return std::nullopt;
    return seconds;
}

}  // namespace

std::uint16_t remote_port_rule(std::string_view text, std::uint16_t base_port) {
    // An unusable text falls back to the port the window opened with, not to a fixed default.
    return strict_port(text).value_or(base_port);
}

AdapterEntries listen_entries(std::span<const engine::NetAdapter> adapters, std::string_view remote_listen) {
    AdapterEntries out;
    out.entries.push_back({i18n::tr("Every local network address"), ""});
    out.entries.push_back({i18n::tr("This computer only (127.0.0.1)"), "127.0.0.1"});
    // Each address gets an entry of its own, so an adapter with two IPv4 and one IPv6 address adds
    // three. The label isolates the address for right-to-left text, while the value stays plain
    // because it is what gets compared and stored.
    const auto add = [&out](const engine::NetAdapter& adapter, const auto& address) {
        std::string value = address.to_string();
        out.entries.push_back({adapter.name + " " + std::string(em_dash) + " " + i18n::isolate_ltr(value), value});
    };
    for (const engine::NetAdapter& adapter : adapters) {
        for (const auto& address : adapter.ipv4) add(adapter, address);
        for (const auto& address : adapter.ipv6) add(adapter, address);
    }
    const std::string stored(engine::trim_white_space(remote_listen));
    // The first match wins: a loopback adapter that repeats the second entry's address does not
    // take the choice from it, and a blank setting matches the first entry's empty value.
    const auto found = std::ranges::find(out.entries, stored, &AdapterEntry::value);
    if (found != out.entries.end()) {
        out.chosen = static_cast<std::size_t>(found - out.entries.begin());
        return out;
    }
    // The stored address belongs to no adapter now. It is kept as the last entry, so opening the
    // page does not silently change the setting.
    out.entries.push_back({i18n::format_named(i18n::tr("{adapter} (not connected)"), {{"adapter", stored}}), stored});
    out.chosen = out.entries.size() - 1;
    return out;
}

model::RemoteSettings remote_config(const OptionsState& state) {
    return model::remote_config_from_settings(remote_settings_copy(state));
}

bool remote_choices_changed(const OptionsState& state) {
    // After a pairing the server already runs `remote_applied`, so that is the measure; before one
    // it is the configuration from `base`.
    return remote_config(state) != state.remote_applied.value_or(model::remote_config_from_settings(state.base));
}

RemoteLine remote_line(bool changed, const std::optional<remote::RemoteStatus>& status) {
    // Pending changes hide the status, which describes the old configuration.
    if (changed) return {RemoteLineKind::changes_on_ok, {}};
    if (!status) return {RemoteLineKind::off, {}};
    return std::visit(LineOf{}, *status);
}

bool this_computer_only(const remote::RemoteStatus& status) {
    const auto* listening = std::get_if<remote::Listening>(&status);
    // The emptiness test is needed because `all_of` is true for an empty range: no sockets would
    // otherwise read as this computer only.
    return listening && !listening->sockets.empty() &&
           std::ranges::all_of(listening->sockets,
                               [](const asio::ip::tcp::endpoint& socket) { return socket.address().is_loopback(); });
}

bool is_error_line(RemoteLineKind kind) {
    return kind == RemoteLineKind::no_network || kind == RemoteLineKind::port_in_use ||
           kind == RemoteLineKind::failed;
}

std::vector<model::PairedDevice> paired_devices(std::span<const remote::Device> devices) {
    std::vector<model::PairedDevice> out;
    for (const remote::Device& device : devices)
        out.push_back({device.name, known_time(device.added), known_time(device.seen)});
    return out;
}

std::vector<std::vector<std::string>> devices_rows(std::span<const model::PairedDevice> devices) {
    std::vector<std::vector<std::string>> rows;
    for (const model::PairedDevice& device : devices)
        rows.push_back({i18n::isolate_auto(device.name), device_time_cell(device.paired),
                        device_time_cell(device.last_seen)});
    return rows;
}

std::string grouped_code(std::string_view code) {
    // Splits after the fourth character: "ABCDEFGH" becomes "ABCD EFGH", and four characters or
    // fewer stay whole.
    if (code.size() <= 4) return std::string(code);
    return std::string(code.substr(0, 4)) + " " + std::string(code.substr(4));
}

std::string countdown_text(remote::Monotonic::duration left) {
    // Parts of a second are dropped and a time already past stays at zero: 125.9 s gives "2:05",
    // and -3 s gives "0:00".
    const auto seconds = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(left).count(), 0);
    const std::int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string pairing_link(std::string_view address, const std::optional<remote::CodeOnOffer>& code) {
    std::string link(address);
    // The code follows the `#`, a part browsers do not send to the server in the request. Without
    // a code the plain address is returned.
    if (code) link += "#pair=" + code->code;
    return link;
}

void with_remote(OptionsState& state, std::shared_ptr<remote::RemoteControl> handle) {
    state.remote = std::move(handle);
}

void pair(OptionsState& state) {
    if (state.remote) {
        // One copy serves both the server and `remote_applied`, so the two cannot differ. The
        // configuration is handed over before the code is asked for.
        const model::Settings copy = remote_settings_copy(state);
        apply_remote_settings_later(state.remote, copy);
        state.remote_applied = model::remote_config_from_settings(copy);
        // A failure leaves no code: the window offers "New code".
        (void)state.remote->new_pairing_code();
    }
    // Opened even when there is no remote.
    state.sub_window = PairWindow{};
}

void open_pairing(OptionsState& state) {
    // A page value, not a place in the tab order.
    state.page = 11;
    pair(state);
}

void forget_selected_device(OptionsState& state) {
    if (!state.remote || !state.devices_view.selected) return;
    // Read afresh, since the list may have become shorter since the row was selected; the range
    // check below covers that.
    const std::vector<remote::Device> devices = state.remote->devices();
    const std::uint64_t index = *state.devices_view.selected;
    if (index >= devices.size()) return;
    // Forgetting saves the list: never on the window thread.
    launch::spawn_named("remote forget", [remote = state.remote, id = devices[index].id] {
        remote->forget_device(id);
    });
    // The rows are about to move up, and a kept index would point at the next device.
    state.devices_view.selected.reset();
}

}  // namespace harvel::app::options
