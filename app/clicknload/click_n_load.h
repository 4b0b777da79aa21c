#pragma once
// The application's side of Click'n'Load: the listener follows the
// setting, its posts are queued for the window thread, and each frame
// sends posts of allowed sites to the link grabber, drops those of blocked
// sites and keeps the rest for the user's consent. Everything but the post
// callback runs on the window thread.

#include <asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/helpers/click_and_load_post.h"
#include "app/helpers/grabber_entries.h"
#include "cnl/listener.h"
#include "model/settings/settings.h"

namespace harvel::app {

// Posts the callback queued and the window has not taken yet.
struct ClickNLoadIncoming {
    std::mutex mutex;
    std::vector<ClickAndLoadPost> posts;
};

using ClickNLoadSite = std::optional<std::string>;  // none: the unknown site

struct ClickNLoad {
    static constexpr std::size_t max_waiting = 20;
    static constexpr std::uint16_t port = 9666;

    // `wake` asks the window thread for a frame; any thread may call it.
    explicit ClickNLoad(std::function<void()> wake);

    std::shared_ptr<ClickNLoadIncoming> incoming = std::make_shared<ClickNLoadIncoming>();
    std::shared_ptr<const std::function<void()>> wake;
    // 127.0.0.1:9666; tests listen on a free port.
    asio::ip::tcp::endpoint address{asio::ip::address_v4::loopback(), port};
    std::optional<cnl::Listener> listener;
    std::vector<ClickAndLoadPost> pending;  // waiting for the user's answer
    std::optional<ClickNLoadSite> prompt;   // none exactly when `pending` is empty
    std::uint64_t prompt_links = 0;         // counted when the prompt opened
    std::map<ClickNLoadSite, std::chrono::steady_clock::time_point> noticed;
};

// The listener's post as the application keeps it: the first password as
// the further text, the link count.
ClickAndLoadPost click_and_load_post(cnl::Post post);

// The listener started or stopped as `on` says; a text for the user when a
// start failed. A running listener is not restarted.
std::optional<std::string> start_click_n_load(ClickNLoad& cnl, bool on);

// The post callback: false when `max_waiting` posts already wait.
bool queue_click_n_load_post(ClickNLoadIncoming& incoming, const std::function<void()>& wake, cnl::Post post);

struct TakenPosts {
    std::vector<GrabberEntry> entries;  // of allowed sites
    bool attention = false;             // call the user's attention
};

// Once per frame, with the remembered sites.
TakenPosts take_click_n_load_posts(ClickNLoad& cnl, std::span<const model::NamedFlag> sites,
                                   std::chrono::steady_clock::time_point now);

enum class PromptAnswer { allow, block, not_now, waiting };

struct PromptOutcome {
    std::vector<GrabberEntry> entries;
    std::optional<model::NamedFlag> remembered;  // (site, allowed)
};

// The prompt's answer for every pending post of its site; the unknown site
// is never remembered, and its Block is Not now.
PromptOutcome answer_click_n_load_prompt(ClickNLoad& cnl, PromptAnswer answer);

// A remembered answer replaces the site's earlier entries, at the end.
void remember_click_n_load_site(std::vector<model::NamedFlag>& sites, const model::NamedFlag& decision);

}  // namespace harvel::app
