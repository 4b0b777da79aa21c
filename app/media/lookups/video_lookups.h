#pragma once
// The browser's recent video look-ups, on the window thread: a look-up
// gets a token and runs on its own thread; the same page with the same
// browser context reuses a running look-up for 190 s and a finished video
// for 600 s; at most 2 run at once, 20 look-ups and 20 tokens are kept, and
// both are forgotten 600 s after they were made. A poll reads a token's
// answer; a pick of one offered quality consumes the token.

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/clock.h"
#include "app/media/lookups/lookup_job.h"
#include "ipc/answers/answers.h"
#include "ipc/request.h"

namespace harvel::app::media {

inline constexpr std::chrono::seconds running_reuse{190};
inline constexpr std::chrono::seconds lookup_lifetime{600};
inline constexpr std::size_t kept_lookups = 20;
inline constexpr std::size_t kept_tokens = 20;
inline constexpr int running_limit = 2;
inline constexpr std::size_t offered_choices = 64;
inline constexpr std::size_t title_scalars = 300;
inline constexpr std::size_t message_scalars = 2000;

// What makes two look-ups the same (the title is not part of it).
struct LookupKey {
    std::string page;
    std::vector<ipc::BrowserCookie> cookie_jar;
    std::optional<std::string> store_id;
    std::optional<std::string> cookies;
    std::optional<std::string> referer;
    std::optional<std::string> origin;
    std::optional<std::string> user_agent;
    bool private_window = false;
    bool ffmpeg = false;

    bool operator==(const LookupKey&) const = default;
};

// The tools a look-up runs with, found off the window thread.
struct LookupTools {
    std::filesystem::path ytdlp;
    bool ffmpeg = false;
};

// What a pick hands on to become a download.
struct PickedVideo {
    ipc::IpcRequest request;  // the look-up's own
    std::string page;
    bool ffmpeg = false;
    tools::VideoDetails video;
    tools::QualityChoice choice;
    std::shared_ptr<tools::SharedLookup> info;
};

// How look-ups are run. Each look-up holds the runtime till it ends, also
// when the program ends first.
struct LookupWork {
    std::shared_ptr<engine::Runtime> runtime;
    YtdlpStep ytdlp = ytdlp_step;
    launch::ThreadStart start = launch::start_detached_thread;
};

// The look-up's own request: the page (an embedded player's address made
// its page), the trimmed title's first 300 characters, and the browser's
// context of the request.
ipc::IpcRequest lookup_request(const ipc::VideoLookup& lookup, const ipc::IpcRequest& request);

class VideoLookups {
public:
    explicit VideoLookups(LookupWork work) : work_(std::move(work)) {}

    ipc::VideoLookupAnswer look_up(const ipc::VideoLookup& lookup, const ipc::IpcRequest& request,
                                   const LookupTools& tools, Clock::Instant now);
    ipc::VideoLookupAnswer poll(std::string_view token, Clock::Instant now);
    // None when the token, its window, its store id or the choice do not
    // match a ready look-up.
    std::optional<PickedVideo> pick(const ipc::VideoPick& pick, bool private_window, Clock::Instant now);

    int running() const { return *running_; }

private:
    struct Entry {
        LookupKey key;
        Clock::Instant started;
        std::shared_ptr<SharedLookupState> state;
        std::shared_ptr<tools::SharedLookup> info;
    };
    struct TokenEntry {
        ipc::IpcRequest request;
        std::string page;
        std::optional<std::string> store_id;
        Clock::Instant created;
        std::shared_ptr<SharedLookupState> state;
        std::shared_ptr<tools::SharedLookup> info;
        bool ffmpeg = false;
    };

    void forget_old(Clock::Instant now);
    std::string add_token(TokenEntry entry);
    const Entry* reusable(const LookupKey& key, Clock::Instant now) const;

    LookupWork work_;
    std::deque<Entry> recent_;  // oldest first
    std::unordered_map<std::string, TokenEntry> tokens_;
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace harvel::app::media
