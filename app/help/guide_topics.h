#pragma once
// The guide topics the program's Help buttons, links and keys name, in one
// place: each has its page under docs/, made into HTML at build time and
// shipped with the program, so a test can walk every one of them.

#include <array>
#include <string_view>

namespace harvel::app::help {

inline constexpr std::string_view main_window_topic = "main-window.md";
// The Help menu's "All guides": the page listing every guide.
inline constexpr std::string_view guides_index_topic = "index.md";
inline constexpr std::string_view options_topic = "options.md";
inline constexpr std::string_view browser_guide_topic = "guide-catch-browser-downloads.md";
inline constexpr std::string_view credits_topic = "credits.md";
// The integration test window's rows add their anchor ("options",
// "not-installed") to this page.
inline constexpr std::string_view browser_help_page = "browser-help.md#";
// The schedule page's "How to allow it" under the wake box.
inline constexpr std::string_view wake_guide_topic = "queues-and-scheduler.md#wake-the-computer-to-run-a-queue";
// The scheduler window's Help button and F1.
inline constexpr std::string_view scheduler_topic = "queues-and-scheduler.md#the-scheduler-window";
// The empty topic: the program's own page.
inline constexpr std::string_view home_topic = "";
// The windows of each capability, by their guide's page and part.
inline constexpr std::string_view add_torrent_topic = "torrents.md#adding-a-torrent";
inline constexpr std::string_view torrent_files_topic = "torrents.md#choosing-files";
inline constexpr std::string_view torrent_settings_topic = "torrents.md#torrent-settings";
inline constexpr std::string_view video_topic = "video.md#the-video-window";
inline constexpr std::string_view helpers_topic = "video.md#helpers";
inline constexpr std::string_view gallery_topic = "galleries.md";
inline constexpr std::string_view archives_topic = "archives.md";
inline constexpr std::string_view grabber_topic = "link-grabber.md#link-grabber";
inline constexpr std::string_view batch_topic = "link-grabber.md#batch-download";
inline constexpr std::string_view feeds_topic = "feeds.md";
inline constexpr std::string_view click_and_load_topic = "click-and-load.md";
inline constexpr std::string_view remote_topic = "phone-remote.md";
inline constexpr std::string_view pairing_topic = "phone-remote.md#pairing";
inline constexpr std::string_view accounts_topic = "premium-accounts.md";
// `harvel-cli --help` names this page; no window opens it.
inline constexpr std::string_view command_line_topic = "command-line.md";

// Every topic a Help button, link or key of today opens.
inline constexpr std::array<std::string_view, 26> every_help_topic{
    main_window_topic,      options_topic,        browser_guide_topic,    credits_topic,
    "browser-help.md#options", "browser-help.md#not-installed", wake_guide_topic, scheduler_topic,
    home_topic,             add_torrent_topic,    torrent_files_topic,    torrent_settings_topic,
    video_topic,            helpers_topic,        "video.md#javascript-runtime", gallery_topic,
    archives_topic,         grabber_topic,        batch_topic,            feeds_topic,
    click_and_load_topic,   remote_topic,         pairing_topic,          accounts_topic,
    command_line_topic,     guides_index_topic};

}  // namespace harvel::app::help
