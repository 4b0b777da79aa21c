/*
 * Ties the JSON keys of the stored settings to the members of `Settings`, as compile-time tables
 * that the generic record reader and writer find by type. `settings_from_text` and
 * `settings_from_value` fill a record through them, `write_settings` writes the fields from them
 * and then the carried members, and `to_value` parses that text again. A setting must therefore
 * stand both in the struct and here: without an entry it is neither saved nor kept by
 * `merge_settings_edits`, which rebuilds the record from its written form. `carried` has no entry
 * because `write_settings` and the merge handle it themselves.
 */
#pragma once
// The settings' key table: one entry per field in declaration order, which
// is the order of the written object and the places of the array form. The
// text writer, both readers and `Settings::to_value` all go through it.
// Three entries have hooks of their own: the user agent (an older build's
// default reads as none) and the secret fields, resolved as they are read
// and protected as they are written. "torrent_associations" is read and
// never written; the snooze time and the window system are written only
// while set.

#include <array>
#include <string_view>
#include <tuple>

#include "json/choice_sink.h"
#include "json/container_sinks.h"
#include "json/record_sink.h"
#include "json/record_writer.h"
#include "model/secrets/secret_text.h"
#include "model/settings/regional_form.h"
#include "model/settings/settings.h"
#include "model/settings/site_logins.h"
#include "model/settings/user_agent.h"

namespace harvel::json {

// The stored words for `renderer`. That setting is optional too, but its entry below is a plain
// `field`, so unlike `window_system` its key is written even while no backend is chosen.
template <>
struct ChoiceNames<model::Backend> {
    // A word's place is its enumerator's value: `Backend::Vulkan` is 2 and is stored as "vulkan".
    // Both lists must change together, because reordering one alone would make existing files
    // select another backend.
    static constexpr std::array<std::string_view, 4> names{"opengl", "direct3d", "vulkan", "metal"};
};

// The stored words for `window_system`. No word is needed for "not chosen": the key is then left
// out of the file, and a file without it leaves the optional empty, so the unset state survives
// saving and loading.
template <>
struct ChoiceNames<model::WindowSystem> {
    // X11 is 0 and Wayland 1. The length is written out by hand, so a third enumerator would still
    // compile without a word here; raise the count and add the word with it.
    static constexpr std::array<std::string_view, 2> names{"x11", "wayland"};
};

// The choice names above have to be declared before anything that would instantiate them, which is
// why they come ahead of this table. Each entry names its member as a template argument, so a
// misspelt member does not compile, while a misspelt key does and simply becomes the name in the
// file. `debrid_accounts` needs no hook although it holds secrets, because the `DebridAccount`
// table hooks its own `secret`; `proxy_pass` is a bare string and is hooked here.
template <>
struct RecordFields<model::Settings> {
    using R = model::Settings;
    static constexpr std::string_view name = "Settings";
    // Position counts as well as the key: `speed_limit_kb` is place 1 and `max_connections` place
    // 6, so an entry inserted between them moves `max_connections` to 7 and changes what an
    // array-form record means from there on. Renaming a key makes the stored value unknown under
    // its old name, and the setting falls back to its default. The user agent is hooked for
    // reading only and is written like any other text. `torrent_associations` keeps its entry so
    // that older files can still supply it, but it is absent from `to_value` and so from the
    // merge's comparison.
    static constexpr std::tuple fields{
        field<&R::speed_limit_on>("speed_limit_on"),
        field<&R::speed_limit_kb>("speed_limit_kb"),
        field<&R::limiter_on_startup>("limiter_on_startup"),
        field<&R::global_limit_on>("global_limit_on"),
        field<&R::global_limit_kb>("global_limit_kb"),
        field<&R::global_only_active>("global_only_active"),
        field<&R::max_connections>("max_connections"),
        field<&R::many_connections>("many_connections"),
        field<&R::show_complete>("show_complete"),
        omitted_when_empty<&R::complete_snoozed_until>("complete_snoozed_until"),
        field<&R::double_click_open>("double_click_open"),
        field<&R::confirm_delete>("confirm_delete"),
        field<&R::delete_files_too>("delete_files_too"),
        field<&R::categories_width>("categories_width"),
        field<&R::window>("window"),
        field<&R::window_maximized>("window_maximized"),
        field<&R::show_categories>("show_categories"),
        field<&R::branches>("branches"),
        field<&R::view>("view"),
        field<&R::dark_mode_support>("dark_mode_support"),
        field<&R::always_dark>("always_dark"),
        field<&R::theme>("theme"),
        field<&R::renderer>("renderer"),
        omitted_when_empty<&R::window_system>("window_system"),
        field<&R::interface_size>("interface_size"),
        field<&R::smooth_text>("smooth_text"),
        field<&R::limits_on>("limits_on"),
        field<&R::limits_mb>("limits_mb"),
        field<&R::limits_hours>("limits_hours"),
        field<&R::limits_warn>("limits_warn"),
        field<&R::launch_on_startup>("launch_on_startup"),
        field<&R::language>("language"),
        field<&R::language_asked>("language_asked"),
        field<&R::helpers_asked>("helpers_asked"),
        field<&R::extension_never_ask>("extension_never_ask"),
        field<&R::clipboard_autostart>("clipboard_autostart"),
        field<&R::minimize_to_tray>("minimize_to_tray"),
        field<&R::close_to_tray>("close_to_tray"),
        field<&R::show_hide_hotkey>("show_hide_hotkey"),
        field<&R::mv2_extensions>("mv2_extensions"),
        field<&R::advanced_integration>("advanced_integration"),
        field<&R::browsers>("browsers"),
        field<&R::auto_types>("auto_types"),
        field<&R::excluded_sites>("excluded_sites"),
        field<&R::excluded_addresses>("excluded_addresses"),
        field<&R::video_panel>("video_panel"),
        field<&R::video_panel_sites>("video_panel_sites"),
        field<&R::capture_opened>("capture_opened"),
        field<&R::capture_min_kb>("capture_min_kb"),
        field<&R::regional>("regional"),
        field<&R::category_dirs>("category_dirs"),
        field<&R::change_folder_on_last>("change_folder_on_last"),
        field<&R::url_history>("url_history"),
        field<&R::folder_history>("folder_history"),
        field<&R::set_creation_date>("set_creation_date"),
        field<&R::mark_downloads>("mark_downloads"),
        field<&R::show_start_dialog>("show_start_dialog"),
        field<&R::show_progress>("show_progress"),
        field<&R::only_add_to_queue>("only_add_to_queue"),
        field<&R::start_immediately>("start_immediately"),
        field<&R::queue_panel_later>("queue_panel_later"),
        field<&R::queue_panel_batch>("queue_panel_batch"),
        field<&R::ignore_mtime>("ignore_mtime"),
        field<&R::duplicate_action>("duplicate_action"),
        hooked_field<&R::user_agent, model::read_user_agent>("user_agent"),
        field<&R::conn_exceptions>("conn_exceptions"),
        field<&R::proxy_from_browser>("proxy_from_browser"),
        field<&R::proxy_mode>("proxy_mode"),
        field<&R::proxy_script>("proxy_script"),
        field<&R::proxy_host>("proxy_host"),
        field<&R::proxy_port>("proxy_port"),
        field<&R::proxy_user>("proxy_user"),
        hooked_field<&R::proxy_pass, model::secrets::read_secret_text, model::secrets::write_secret_text>("proxy_pass"),
        field<&R::proxy_http>("proxy_http"),
        field<&R::proxy_https>("proxy_https"),
        field<&R::proxy_ftp>("proxy_ftp"),
        field<&R::dns_mode>("dns_mode"),
        field<&R::dns_provider>("dns_provider"),
        field<&R::dns_servers>("dns_servers"),
        field<&R::dns_tls_name>("dns_tls_name"),
        field<&R::dns_doh_url>("dns_doh_url"),
        field<&R::dns_nextdns_id>("dns_nextdns_id"),
        field<&R::dns_fallback>("dns_fallback"),
        field<&R::net_adapter>("net_adapter"),
        field<&R::ftp_passive>("ftp_passive"),
        hooked_field<&R::site_logins, model::read_site_logins, model::write_site_logins>("site_logins"),
        field<&R::debrid_accounts>("debrid_accounts"),
        field<&R::debrid_on>("debrid_on"),
        field<&R::debrid_torrents>("debrid_torrents"),
        field<&R::sounds>("sounds"),
        field<&R::automation_api>("automation_api"),
        field<&R::remote_on>("remote_on"),
        field<&R::remote_port>("remote_port"),
        field<&R::remote_listen>("remote_listen"),
        field<&R::torrent_keep_sharing>("torrent_keep_sharing"),
        field<&R::torrent_handler>("torrent_handler"),
        never_written_field<&R::torrent_associations>("torrent_associations"),
        field<&R::torrent_incoming>("torrent_incoming"),
        field<&R::torrent_upnp>("torrent_upnp"),
        field<&R::torrent_port>("torrent_port"),
        field<&R::torrent_dht>("torrent_dht"),
        field<&R::torrent_lsd>("torrent_lsd"),
        field<&R::torrent_proxy>("torrent_proxy"),
        field<&R::torrent_blocklist>("torrent_blocklist"),
        field<&R::torrent_stop_idle>("torrent_stop_idle"),
        field<&R::torrent_upload_on>("torrent_upload_on"),
        field<&R::torrent_upload_kb>("torrent_upload_kb"),
        field<&R::torrent_stop_ratio_on>("torrent_stop_ratio_on"),
        field<&R::torrent_stop_ratio>("torrent_stop_ratio"),
        field<&R::torrent_stop_minutes_on>("torrent_stop_minutes_on"),
        field<&R::torrent_stop_minutes>("torrent_stop_minutes"),
        field<&R::update_check>("update_check"),
        field<&R::update_checked>("update_checked"),
        field<&R::custom_categories>("custom_categories"),
        field<&R::builtin_categories>("builtin_categories"),
        field<&R::drop_target>("drop_target"),
        field<&R::drop_target_pos>("drop_target_pos"),
        field<&R::video_subs>("video_subs"),
        field<&R::video_chapters>("video_chapters"),
        field<&R::video_cookies>("video_cookies"),
        field<&R::video_cookies_profile>("video_cookies_profile"),
        field<&R::extract_auto>("extract_auto"),
        field<&R::extract_delete>("extract_delete"),
        field<&R::extract_in_place>("extract_in_place"),
        field<&R::extract_subfolder>("extract_subfolder"),
        field<&R::grabber_check>("grabber_check"),
        field<&R::grabber_hide_pages>("grabber_hide_pages"),
        field<&R::cnl_on>("cnl_on"),
        field<&R::cnl_sites>("cnl_sites"),
    };
};

}  // namespace harvel::json
