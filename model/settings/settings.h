#pragma once
// The user's settings as one record of 129 fields, in the order the list
// file stores them; each member's initial value is its default, so a
// record made without arguments is the record a new installation starts
// with and the one every missing key is taken from. What each field does
// belongs to the code that applies it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/categories/category_records.h"
#include "model/records/subs.h"
#include "model/records/view.h"
#include "model/settings/carried_member.h"
#include "model/settings/debrid_account.h"
#include "model/settings/default_texts.h"
#include "model/settings/site_logins.h"
#include "platform/regional.h"

namespace harvel::model {

enum class Backend : std::uint8_t { OpenGl, Direct3d, Vulkan, Metal };
enum class WindowSystem : std::uint8_t { X11, Wayland };

using NamedFlag = std::tuple<std::string, bool>;  // a browser or site, and whether it is on
using CategoryFolder = std::tuple<std::string, std::string>;  // a category's English name, a folder as typed
using ConnectionException = std::tuple<std::string, std::uint32_t>;  // a host, its connections
using SoundChoice = std::tuple<bool, std::string>;  // on, and the sound file
using WindowPlace = std::array<std::int32_t, 4>;  // x, y, width, height
using ScreenPoint = std::tuple<std::int32_t, std::int32_t>;

inline constexpr std::size_t tree_branches = 4;
inline constexpr std::size_t sound_events = 4;

// The phone remote's port until the user picks another.
inline constexpr std::uint16_t default_remote_port = 8463;
// A finished torrent stops sharing after a day when the time limit is on.
inline constexpr std::uint32_t default_torrent_stop_minutes = 1440;

std::vector<NamedFlag> default_browsers();

struct Settings {
    // Speed limits, the list, the window and its look.
    bool speed_limit_on = false;
    std::uint64_t speed_limit_kb = 10;
    bool limiter_on_startup = false;
    bool global_limit_on = false;
    std::uint64_t global_limit_kb = 500;
    bool global_only_active = false;
    std::uint32_t max_connections = 8;
    bool many_connections = false;
    bool show_complete = true;
    std::optional<std::int64_t> complete_snoozed_until;  // seconds since 1970; written only while set
    bool double_click_open = false;
    bool confirm_delete = true;
    bool delete_files_too = false;
    std::uint32_t categories_width = 143;
    std::optional<WindowPlace> window;
    bool window_maximized = false;
    bool show_categories = true;
    std::array<bool, tree_branches> branches{true, false, false, false};
    std::optional<View> view;
    bool dark_mode_support = true;
    bool always_dark = false;
    std::string theme = "classic";
    std::optional<Backend> renderer;
    std::optional<WindowSystem> window_system;  // written only while set
    std::uint16_t interface_size = 100;
    bool smooth_text = false;
    bool limits_on = false;
    std::uint32_t limits_mb = 200;
    std::uint32_t limits_hours = 5;
    bool limits_warn = true;
    bool launch_on_startup = false;
    std::optional<std::string> language;  // none: the system's display languages

    // Questions asked, the tray, the browsers' downloads, folders, adding.
    bool language_asked = true;
    bool helpers_asked = false;
    bool extension_never_ask = false;
    bool clipboard_autostart = true;
    bool minimize_to_tray = true;
    bool close_to_tray = true;
    std::string show_hide_hotkey;
    bool mv2_extensions = true;
    bool advanced_integration = true;
    std::vector<NamedFlag> browsers = default_browsers();
    std::string auto_types{default_auto_types};
    std::string excluded_sites{default_excluded_sites};
    std::vector<std::string> excluded_addresses;
    bool video_panel = true;
    std::string video_panel_sites;
    bool capture_opened = true;
    std::uint64_t capture_min_kb = 0;
    platform::Regional regional = platform::regional::system_date_order();
    std::vector<CategoryFolder> category_dirs;
    bool change_folder_on_last = true;
    std::vector<std::string> url_history;
    std::vector<std::string> folder_history;
    bool set_creation_date = false;
    bool mark_downloads = true;
    bool show_start_dialog = true;
    bool show_progress = true;
    bool only_add_to_queue = false;
    bool start_immediately = true;
    bool queue_panel_later = true;
    bool queue_panel_batch = true;
    bool ignore_mtime = false;
    std::uint8_t duplicate_action = 0;

    // Network, proxy, DNS, sign-ins, premium links and the remote.
    std::string user_agent;  // empty: no own user agent
    std::vector<ConnectionException> conn_exceptions;
    bool proxy_from_browser = true;
    std::uint8_t proxy_mode = 0;
    std::string proxy_script;
    std::string proxy_host;
    std::string proxy_port;  // as the user typed it
    std::string proxy_user;
    std::string proxy_pass;  // a secret
    bool proxy_http = false;
    bool proxy_https = false;
    bool proxy_ftp = false;
    std::uint8_t dns_mode = 0;
    std::string dns_provider = "cloudflare";
    std::string dns_servers;
    std::string dns_tls_name;
    std::string dns_doh_url;
    std::string dns_nextdns_id;
    bool dns_fallback = false;
    std::string net_adapter;
    bool ftp_passive = true;
    std::vector<SiteLogin> site_logins;  // each password a secret
    std::vector<DebridAccount> debrid_accounts;
    bool debrid_on = true;
    bool debrid_torrents = false;
    std::array<SoundChoice, sound_events> sounds{};
    bool automation_api = false;
    bool remote_on = false;
    std::uint16_t remote_port = default_remote_port;
    std::string remote_listen;
    bool torrent_keep_sharing = false;
    std::optional<bool> torrent_handler;  // none: not settled yet

    // Torrents, updates, categories, video, extraction and the grabber.
    bool torrent_associations = false;  // read from older files, never written
    bool torrent_incoming = true;
    bool torrent_upnp = true;
    std::uint16_t torrent_port = 0;
    bool torrent_dht = true;
    bool torrent_lsd = true;
    bool torrent_proxy = false;
    std::string torrent_blocklist;
    bool torrent_stop_idle = true;
    bool torrent_upload_on = false;
    std::uint64_t torrent_upload_kb = 100;
    bool torrent_stop_ratio_on = false;
    std::uint32_t torrent_stop_ratio = 200;
    bool torrent_stop_minutes_on = false;
    std::uint32_t torrent_stop_minutes = default_torrent_stop_minutes;
    bool update_check = false;
    std::int64_t update_checked = 0;
    std::vector<CustomCategory> custom_categories;
    std::vector<BuiltinEdit> builtin_categories;
    bool drop_target = false;
    std::optional<ScreenPoint> drop_target_pos;
    Subs video_subs;
    bool video_chapters = true;
    std::string video_cookies;
    std::string video_cookies_profile;
    bool extract_auto = false;
    bool extract_delete = false;
    bool extract_in_place = false;
    std::uint8_t extract_subfolder = 0;
    bool grabber_check = true;
    bool grabber_hide_pages = true;
    bool cnl_on = false;
    std::vector<NamedFlag> cnl_sites;

    // Not one of the fields: the unknown members the tolerant reader kept,
    // which `write_settings` puts after the last field.
    std::vector<CarriedMember> carried;

    // The record of defaults; asks the system for its regional conventions.
    static Settings defaults() { return Settings{}; }

    // The object the list file stores, built in memory with its members in
    // written order (for the options' merge); null when a text in it is not
    // UTF-8, which no text read or typed ever is.
    nlohmann::ordered_json to_value() const;

    bool operator==(const Settings&) const = default;
};

}  // namespace harvel::model
