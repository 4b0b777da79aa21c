#pragma once
// The one record every message of the browser extension is: which members
// are set says what it asks (a greeting, a download, a page's links, a
// video, a look-up, a panel command). Read strictly, because the reader's
// error text goes back to the extension as the answer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/request.h"

namespace harvel::nmhost {

// The extension left a download to the browser by itself.
struct Notice {
    std::string why;
    std::string site;
    std::string name;
};

// The Referer and Origin the page fetched a media file with.
struct FetchedWith {
    std::optional<std::string> referer;
    std::optional<std::string> origin;
};

struct LookupAsk {
    std::string page;
    std::optional<std::string> src;
    std::optional<std::string> title;
    std::optional<std::string> referrer;
    std::optional<std::string> store_id;
};

struct PollAsk {
    std::string token;
};

struct PickAsk {
    std::string token;
    std::uint64_t choice = 0;
    std::optional<std::string> store_id;
};

// Members in the extension's order, which the array form follows.
struct Message {
    bool rules = false;
    bool hello = false;
    std::optional<std::string> v;
    std::string url;
    std::optional<std::string> referrer;
    std::optional<std::string> page_url;
    std::optional<std::string> cookies;
    std::vector<ipc::BrowserCookie> cookie_jar;
    std::optional<std::string> user_agent;
    std::vector<std::string> brands;
    std::optional<std::string> filename;
    bool name_guessed = false;
    std::optional<std::string> final_url;
    std::optional<std::uint64_t> size;
    std::optional<std::string> mime;
    std::optional<std::string> post;
    std::optional<std::string> post_type;
    bool private_window = false;
    std::optional<std::string> proxy;
    std::optional<std::string> proxy_pac;
    bool proxy_login = false;
    bool explicit_choice = false;
    bool panel = false;
    bool video = false;
    std::optional<std::string> src;
    std::optional<std::string> title;
    bool direct = false;
    std::optional<std::string> show_download;
    std::optional<std::string> show_site;
    std::optional<std::string> hide_site;
    bool open_options = false;
    std::optional<std::string> page;
    std::vector<std::string> links;
    std::optional<ipc::LinksPart> links_part;
    std::optional<std::string> exclude_site;
    std::optional<std::string> include_site;
    bool open = false;
    std::optional<Notice> declined;
    std::optional<LookupAsk> video_lookup;
    std::optional<PollAsk> video_poll;
    std::optional<PickAsk> video_pick;
    FetchedWith fetched_with;
};

struct MessageError {
    std::string text;  // the reader's description " at line L column C"

    std::string user_text() const { return text; }
};

// One frame's JSON text.
std::expected<Message, MessageError> parse_message(std::string_view text);

}  // namespace harvel::nmhost
