#pragma once
// The one request record of the automation channel. Every client says what
// it wants by the members it sets; there is no kind field. The empty
// request (every member default) is where every builder starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ipc {

// The `client` of every request harvel-mcp sends: the app answers it (the
// automation switch covers it whatever it asks) and keeps its adds to the
// download folders.
inline constexpr std::string_view client_mcp = "harvel-mcp";

// One part of a page's links when they travel over several requests.
struct LinksPart {
    std::string batch;
    std::uint32_t index = 0;
    std::uint32_t count = 0;

    // What the application gathers: a batch of 1 to 64 ASCII letters,
    // digits or "-", 1 to 256 parts, and an index below the count.
    bool usable() const;
    bool operator==(const LinksPart&) const = default;
};

// One cookie as the browser reports it.
struct BrowserCookie {
    std::string name;
    std::string value;
    std::string domain;
    bool host_only = false;
    std::string path;
    bool secure = false;
    std::optional<double> expires;

    bool operator==(const BrowserCookie&) const = default;
};

// A page on which the application is asked to look for videos.
struct VideoLookup {
    std::string address;
    std::optional<std::string> title;
    std::optional<std::string> store_id;

    bool operator==(const VideoLookup&) const = default;
};

// The choice made among the offers of an earlier look-up.
struct VideoPick {
    std::string token;
    std::uint64_t choice = 0;
    std::optional<std::string> store_id;

    bool operator==(const VideoPick&) const = default;
};

struct IpcRequest {
    std::optional<std::string> url;
    std::optional<std::string> dir;
    std::optional<std::string> name;
    bool later = false;
    bool silent = false;
    bool start_queue = false;
    std::optional<std::string> referer;
    std::optional<std::string> page_url;
    std::optional<std::string> origin;
    std::optional<std::string> cookies;
    std::vector<BrowserCookie> cookie_jar;
    std::optional<std::string> user_agent;
    std::optional<std::string> final_url;
    std::optional<std::uint64_t> size;
    std::optional<std::string> mime;
    std::optional<std::string> post;
    std::optional<std::string> post_type;
    bool private_window = false;  // "private" on the channel
    std::optional<std::string> proxy;
    std::optional<std::string> proxy_pac;
    bool proxy_login = false;
    std::optional<std::string> query;
    std::optional<bool> api;
    std::optional<std::string> action;
    std::vector<std::uint64_t> ids;
    std::optional<std::string> category;
    std::optional<std::string> queue;
    bool pair = false;
    bool exit = false;
    bool startup = false;
    std::optional<std::string> show;
    std::optional<std::string> video_page;
    std::optional<std::string> video_title;
    std::optional<VideoLookup> video_lookup;
    std::optional<std::string> video_poll;
    std::optional<VideoPick> video_pick;
    std::optional<std::string> panel_hide_site;
    std::optional<std::string> panel_show_site;
    bool video_direct = false;
    std::optional<std::string> show_download;
    std::vector<std::string> links;
    std::optional<LinksPart> links_part;
    std::optional<std::string> exclude_site;
    std::optional<std::string> include_site;
    // The archive password the action "extract" extracts its downloads
    // with.
    std::optional<std::string> password;
    // The automation client that sent the request (`client_mcp`); none for
    // the user's own command line, a second start and the browsers' host.
    std::optional<std::string> client;

    // Inside the program only: never written to the channel, never read
    // from it.
    bool from_remote = false;                  // handed over by the phone remote
    std::optional<std::string> torrent_bytes;  // an uploaded .torrent file's bytes

    // An address to add as a download, and nothing else asked of the window.
    bool is_add() const;

    // The sender waits for the window's answer: a query, an action, the
    // automation switch, pairing, a video look-up, anything an automation
    // client asks, or an add, which is answered once the list that holds it
    // is saved.
    bool needs_reply() const;
    // Sent by an automation client or a paired device rather than by the
    // user: such a request saves only into the download folders.
    bool from_automation_client() const;

    // The start-up request of the window program from its arguments (the
    // program path left out); none when no argument was recognised.
    static std::optional<IpcRequest> from_args(std::span<const std::string> arguments);
    // The arguments `from_args` skips, in their order: neither a switch,
    // nor a switch's value, nor a magnet link or .torrent file.
    static std::vector<std::string> skipped_args(std::span<const std::string> arguments);
    // The first switch that takes a value and ends the arguments without
    // one ("-d" alone), as it was typed.
    static std::optional<std::string> switch_without_value(std::span<const std::string> arguments);

    bool operator==(const IpcRequest&) const = default;
};

}  // namespace harvel::ipc
