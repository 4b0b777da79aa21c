#pragma once
// "Torrent settings" as a form: every setting of the torrent layer built
// from the settings when the window opens, the texts of its number boxes
// as typed, and what OK hands over. How the boxes are cleaned and read
// stands here too, so the window and the App agree on it.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings/settings.h"

namespace harvel::app {

// What the torrent session reads when it starts.
struct TorrentNetworkForm {
    std::string blocklist;  // the list's address, as typed
    std::uint16_t port = 0;
    bool incoming = true;
    bool upnp = true;
    bool dht = true;
    bool lsd = true;
    bool proxy = false;
    bool stop_idle = true;
    bool operator==(const TorrentNetworkForm&) const = default;
};

struct TorrentSettingsForm {
    bool keep_sharing = false;
    bool handler = false;
    TorrentNetworkForm network;
    std::string port_text;  // "0" for a port picked by the session
    // The port the running session picked, shown in the box while the
    // setting is 0: left as it is, the setting stays 0.
    std::string picked_port;
    bool socks5_ready = false;  // the options name a SOCKS5 proxy
    bool upload_on = false;
    std::string upload_text;
    bool ratio_on = false;
    std::string ratio_text;  // "2.00"
    bool minutes_on = false;
    std::string minutes_text;
};

struct TorrentSettingsResult {
    TorrentNetworkForm network;
    bool upload_on = false;
    std::uint64_t upload_kb = 1;
    std::uint32_t ratio = 200;  // hundredths
    std::uint32_t minutes = 1;
    bool ratio_on = false;
    bool minutes_on = false;
    bool keep_sharing = false;
    bool handler = false;
    bool operator==(const TorrentSettingsResult&) const = default;
};

TorrentSettingsForm torrent_settings_form(const model::Settings& settings);

// The boxes' characters and longest texts.
enum class TorrentBox : std::uint8_t { ratio, minutes, port, upload };
std::size_t longest_text(TorrentBox box);
// Every character the box does not allow removed, then cut to its length.
void clean_box_text(TorrentBox box, std::string& text);

// Empty text or above 65535: 0.
std::uint16_t port_of(std::string_view text);
// Empty, 0 or too large: 1.
std::uint64_t upload_kb_of(std::string_view text);
// Empty, 0, 1 or too large: 1.
std::uint32_t minutes_of(std::string_view text);

// The running session's port shown in a box still at "0" for a picked port.
void show_picked_port(TorrentSettingsForm& form, std::uint16_t port);

TorrentSettingsResult torrent_settings_result(const TorrentSettingsForm& form);

}  // namespace harvel::app
