/*
 * Carries the torrent settings into a form of texts and ticks and back into a typed result. The
 * number boxes stay text until the result is made, and unreadable ones fall back to a fixed value
 * instead of an error. Port 0 stands for a port the session picks; the form remembers which number
 * it showed for it, so that showing it does not fix the setting.
 */
#include "app/dialogs/torrent_settings_form.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "model/torrent_options/share_ratio.h"
#include "model/torrent_options/torrent_proxy_url.h"

namespace harvel::app {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits as a number of type T; none when empty or too large.
template <class T>
std::optional<T> whole_number(std::string_view text) {
    T value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    // from_chars takes no sign for an unsigned type and stops at the first other character, so the
    // end check turns "12.5" away instead of reading 12.
    if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

TorrentSettingsForm torrent_settings_form(const model::Settings& settings) {
    TorrentSettingsForm form;
    form.keep_sharing = settings.torrent_keep_sharing;
    // An unset choice shows as not ticked.
    form.handler = settings.torrent_handler.value_or(false);
    form.network = {.blocklist = settings.torrent_blocklist,
                    .port = settings.torrent_port,
                    .incoming = settings.torrent_incoming,
                    .upnp = settings.torrent_upnp,
                    .dht = settings.torrent_dht,
                    .lsd = settings.torrent_lsd,
                    .proxy = settings.torrent_proxy,
                    .stop_idle = settings.torrent_stop_idle};
    form.port_text = std::to_string(settings.torrent_port);
    form.socks5_ready = model::torrent_proxy_url(settings).has_value();
    form.upload_on = settings.torrent_upload_on;
    // A stored 0 is shown as 1, the least value upload_kb_of gives back.
    form.upload_text = std::to_string(std::max<std::uint64_t>(settings.torrent_upload_kb, 1));
    form.ratio_on = settings.torrent_stop_ratio_on;
    form.ratio_text = model::share_ratio_text(settings.torrent_stop_ratio);
    form.minutes_on = settings.torrent_stop_minutes_on;
    form.minutes_text = std::to_string(std::max<std::uint32_t>(settings.torrent_stop_minutes, 1));
    return form;
}

std::size_t longest_text(TorrentBox box) {
    switch (box) {
        case TorrentBox::ratio: return 6;
        case TorrentBox::minutes: return 6;
        case TorrentBox::port: return 5;
        case TorrentBox::upload: return 7;
    }
    return 0;
}

void clean_box_text(TorrentBox box, std::string& text) {
    const bool decimal = box == TorrentBox::ratio;
    // A ratio keeps both decimal marks, the others digits alone: "1a,50" becomes "1,50" as a ratio
    // and "150" as minutes.
    std::erase_if(text, [&](char c) { return !is_digit(c) && !(decimal && (c == ',' || c == '.')); });
    if (text.size() > longest_text(box)) text.resize(longest_text(box));
}

std::uint16_t port_of(std::string_view text) {
    const auto number = whole_number<std::uint32_t>(text);
    // Five digits fit in the box but may exceed a port: 65535 is kept, 70000 gives 0, which leaves
    // the choice to the session.
    if (!number || *number > std::numeric_limits<std::uint16_t>::max()) return 0;
    return static_cast<std::uint16_t>(*number);
}

std::uint64_t upload_kb_of(std::string_view text) {
    const auto number = whole_number<std::uint64_t>(text);
    return number && *number != 0 ? *number : 1;
}

std::uint32_t minutes_of(std::string_view text) {
    const auto number = whole_number<std::uint32_t>(text);
    return number && *number > 1 ? *number : 1;
}

void show_picked_port(TorrentSettingsForm& form, std::uint16_t port) {
    // A port set by the user or a text already changed is left alone, and once a number other than
    // 0 is shown later calls do nothing.
    if (form.network.port != 0 || form.port_text != "0") return;
    form.port_text = std::to_string(port);
    form.picked_port = form.port_text;
}

TorrentSettingsResult torrent_settings_result(const TorrentSettingsForm& form) {
    TorrentNetworkForm network = form.network;
    // With 50000 shown as the picked port, an untouched box gives 0 and a typed 50001 gives 50001.
    const bool picked = !form.picked_port.empty() && form.port_text == form.picked_port;
    network.port = picked ? 0 : port_of(form.port_text);
    return {.network = std::move(network),
            .upload_on = form.upload_on,
            .upload_kb = upload_kb_of(form.upload_text),
            .ratio = model::share_ratio_or_default(form.ratio_text),
            .minutes = minutes_of(form.minutes_text),
            .ratio_on = form.ratio_on,
            .minutes_on = form.minutes_on,
            .keep_sharing = form.keep_sharing,
            .handler = form.handler};
}

}  // namespace harvel::app
