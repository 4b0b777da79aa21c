/*
 * Gives the browser a token for each accepted look-up, then answers polls and picks through that
 * token. look_up reduces the request to a key, joins a recent look-up with the same key or starts
 * a new job, and either way stores shared pointers to the look-up's state in a token entry. poll
 * and pick find the state through the token alone, so a token still answers after its entry has
 * left recent_. All three calls first drop what has expired at the `now` they are given.
 */
#include "app/media/lookups/video_lookups.h"

#include <algorithm>
#include <utility>

#include "app/media/context/page_context.h"
#include "app/media/lookups/lookup_answers.h"
#include "i18n/text_pieces.h"
#include "ipc/token.h"
#include "tools/declared/declared_video.h"
#include "tools/video/video_pages.h"

namespace harvel::app::media {
namespace {

// Whole seconds since `then`, none for an instant still to come.
std::chrono::seconds age_at(Clock::Instant then, Clock::Instant now) {
    if (now <= then) return std::chrono::seconds(0);
    return std::chrono::duration_cast<std::chrono::seconds>(now - then);
}

// Absent, empty and all-space text all become none, so a store id of "  " compares equal to no
// store id in both the key and pick.
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = i18n::trim_unicode_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Copies out of `own`, which look_up moves into a token afterwards. The ffmpeg flag is part of the
// key, so an answer made without ffmpeg is not reused once it is there.
LookupKey key_of(const ipc::IpcRequest& own, std::optional<std::string> store_id, bool ffmpeg) {
    return LookupKey{.page = own.video_page.value_or(""),
                     .cookie_jar = own.cookie_jar,
                     .store_id = std::move(store_id),
                     .cookies = own.cookies,
                     .referer = own.referer,
                     .origin = own.origin,
                     .user_agent = own.user_agent,
                     .private_window = own.private_window,
                     .ffmpeg = ffmpeg};
}

// Age counts from the start of the look-up, not from its answer: one started at 0 s and ready at
// 100 s is reused up to 599 s. One still running at 190 s is passed over, and a failed one is not
// reused, so asking again starts a new job.
bool may_reuse(const LookupValue& value, std::chrono::seconds age) {
    if (std::holds_alternative<LookupRunning>(value)) return age < running_reuse;
    if (std::holds_alternative<LookupReady>(value)) return age < lookup_lifetime;
    return false;
}

}  // namespace

ipc::IpcRequest lookup_request(const ipc::VideoLookup& lookup, const ipc::IpcRequest& request) {
    ipc::IpcRequest own;
    own.video_page = tools::player_url_to_page(lookup.address);
    // Trimmed before the cut, so leading spaces do not use up the allowed length.
    if (auto title = trimmed_or_none(lookup.title)) own.video_title = tools::first_scalars(*title, title_scalars);
    own.referer = request.referer;
    own.origin = request.origin;
    own.cookies = request.cookies;
    own.cookie_jar = request.cookie_jar;
    own.user_agent = request.user_agent;
    own.private_window = request.private_window;
    return own;
}

void VideoLookups::forget_old(Clock::Instant now) {
    std::erase_if(tokens_, [now](const auto& token) { return age_at(token.second.created, now) >= lookup_lifetime; });
    std::erase_if(recent_, [now](const Entry& entry) { return age_at(entry.started, now) >= lookup_lifetime; });
}

std::string VideoLookups::add_token(TokenEntry entry) {
    // Makes room before inserting, so the map ends at kept_tokens at most. The map has no order,
    // hence the scan for the oldest.
    while (tokens_.size() >= kept_tokens) {
        const auto oldest = std::min_element(tokens_.begin(), tokens_.end(), [](const auto& a, const auto& b) {
            return a.second.created < b.second.created;
        });
        tokens_.erase(oldest);
    }
    std::string token = ipc::new_token();
    tokens_.insert_or_assign(token, std::move(entry));
    return token;
}

// The pointer goes into recent_ and holds only until that deque changes; look_up copies what it
// needs from it first.
const VideoLookups::Entry* VideoLookups::reusable(const LookupKey& key, Clock::Instant now) const {
    for (const Entry& entry : recent_) {
        if (entry.key != key) continue;
        const auto age = age_at(entry.started, now);
        if (entry.state->read([age](const LookupValue& value) { return may_reuse(value, age); })) return &entry;
    }
    return nullptr;
}

ipc::VideoLookupAnswer VideoLookups::look_up(const ipc::VideoLookup& lookup, const ipc::IpcRequest& request,
                                             const LookupTools& tools, Clock::Instant now) {
    forget_old(now);
    ipc::IpcRequest own = lookup_request(lookup, request);
    std::optional<std::string> store_id = trimmed_or_none(lookup.store_id);
    LookupKey key = key_of(own, store_id, tools.ffmpeg);
    // A copy, because the key is moved into recent_ while the token and the job still need the
    // page.
    const std::string page = key.page;

    if (const Entry* entry = reusable(key, now)) {
        // The token's age starts now, not with the look-up: joining at 500 s a look-up begun at 0
        // s gives a token that lasts until 1100 s. It also keeps this request's own title.
        const std::string token = add_token(TokenEntry{std::move(own), page, std::move(store_id), now, entry->state,
                                                       entry->info, tools.ffmpeg});
        return poll(token, now);
    }

    forget_old(now);
    // Checked after reuse, so joining a running look-up works even with both places taken. A busy
    // answer leaves neither entry nor token behind.
    if (*running_ >= running_limit) return ipc::VideoLookupAnswer::with_state("busy");
    RunningHold running(running_);

    auto state = std::make_shared<SharedLookupState>();
    auto info = tools::SharedLookup::create(now);
    const tools::PageContext context = page_context_of_request(own);

    // An entry with this key that is still here was not reusable, so it is replaced and a key
    // occurs at most once.
    std::erase_if(recent_, [&key](const Entry& entry) { return entry.key == key; });
    while (recent_.size() >= kept_lookups) recent_.pop_front();
    recent_.push_back(Entry{std::move(key), now, state, info});
    const std::string token =
        add_token(TokenEntry{std::move(own), page, std::move(store_id), now, state, info, tools.ffmpeg});

    // This text stands when there is no runtime, since the condition below then skips
    // start_lookup_job.
    std::string why = "no runtime to look the page up on";
    LookupJob job{tools.ytdlp, page, context, state, info, tools.ffmpeg, std::move(running)};
    if (work_.runtime && start_lookup_job(std::move(job), work_.runtime, work_.ytdlp, work_.start, why)) {
        return ipc::VideoLookupAnswer::pending(token);
    }
    // Settled as an error, so the token made above reports the reason and the next look-up does
    // not reuse this entry.
    state->settle(LookupError{why});
    info->abandon();
    return poll(token, now);
}

ipc::VideoLookupAnswer VideoLookups::poll(std::string_view token, Clock::Instant now) {
    forget_old(now);
    const auto found = tokens_.find(std::string(token));
    if (found == tokens_.end()) return ipc::VideoLookupAnswer::with_state("gone");
    const TokenEntry& entry = found->second;
    return entry.state->read([&](const LookupValue& value) {
        return state_answer(value, found->first, entry.request, entry.page);
    });
}

std::optional<PickedVideo> VideoLookups::pick(const ipc::VideoPick& pick, bool private_window, Clock::Instant now) {
    forget_old(now);
    if (pick.choice >= offered_choices) return std::nullopt;
    const auto found = tokens_.find(pick.token);
    if (found == tokens_.end()) return std::nullopt;
    const TokenEntry& entry = found->second;
    if (entry.request.private_window != private_window) return std::nullopt;
    // Trimmed as in look_up, so padding alone cannot cause a mismatch.
    if (trimmed_or_none(pick.store_id) != entry.store_id) return std::nullopt;
    auto chosen = entry.state->read([&](const LookupValue& value) -> std::optional<PickedVideo> {
        const auto* ready = std::get_if<LookupReady>(&value);
        // The earlier test is a fixed bound; this one is the real list: with 5 choices, choice 5
        // is refused.
        if (!ready || pick.choice >= ready->choices.size()) return std::nullopt;
        return PickedVideo{entry.request, entry.page, entry.ffmpeg, ready->video, ready->choices[pick.choice],
                           entry.info};
    });
    // Erased only on success, so a refused pick leaves the token usable. `entry` dangles from here
    // on, but `chosen` holds its own values.
    if (chosen) tokens_.erase(found);
    return chosen;
}

}  // namespace harvel::app::media
