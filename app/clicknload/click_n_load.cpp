/*
 * Carries posts from the listener's callback to the window thread and sorts them by what the user
 * decided for their site. `queue_click_n_load_post` fills `incoming`, and
 * `take_click_n_load_posts` empties it into grabber entries or `pending`, or drops the post.
 * `pending` is put to the user one site at a time through `prompt`; `answer_click_n_load_prompt`
 * settles that site and opens the next. The mutex guards only the queue in `incoming`.
 */
#include "app/clicknload/click_n_load.h"

#include <algorithm>
#include <utility>

#include "app/helpers/row_lists.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

const auto log = [] { return logging::logger("harvel::cnl"); };

void append_entries(std::vector<GrabberEntry>& to, const ClickAndLoadPost& post) {
    auto entries = click_and_load_entries(post);
    to.insert(to.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

// Called after `pending` has changed, to keep the rule that a prompt is open exactly while posts
// wait. An open prompt stays as it is, its link count included.
void open_next_prompt(ClickNLoad& cnl) {
    if (cnl.prompt || cnl.pending.empty()) return;
    auto [site, links] = cnl_site_total(cnl.pending);
    cnl.prompt = std::move(site);
    cnl.prompt_links = links;
}

// At most once a minute per site, the unknown site included.
bool attention(ClickNLoad& cnl, const ClickNLoadSite& site, std::chrono::steady_clock::time_point now) {
    // Whole seconds are compared: an entry 59.9 s old counts as 59 and stays, one of 60 s goes.
    std::erase_if(cnl.noticed, [&](const auto& entry) {
        return std::chrono::duration_cast<std::chrono::seconds>(now - entry.second).count() > 59;
    });
    // `emplace` leaves an existing time alone, so steady posts from a site do not prolong its
    // quiet minute.
    return cnl.noticed.emplace(site, now).second;
}

std::string address_text(const asio::ip::tcp::endpoint& address) {
    return address.address().to_string() + ":" + std::to_string(address.port());
}

}  // namespace

ClickNLoad::ClickNLoad(std::function<void()> wake_window)
    : wake(std::make_shared<const std::function<void()>>(std::move(wake_window))) {}

ClickAndLoadPost click_and_load_post(cnl::Post post) {
    ClickAndLoadPost kept;
    // Read before the links are moved away on the next line.
    kept.count = post.links.size();
    kept.links = std::move(post.links);
    kept.package = std::move(post.package);
    if (!post.passwords.empty()) kept.further_text = std::move(post.passwords.front());
    kept.site = std::move(post.site);
    return kept;
}

bool queue_click_n_load_post(ClickNLoadIncoming& incoming, const std::function<void()>& wake, cnl::Post post) {
    // Made before the lock, which is held only to test, append and wake.
    ClickAndLoadPost kept = click_and_load_post(std::move(post));
    const std::lock_guard lock(incoming.mutex);
    if (incoming.posts.size() >= ClickNLoad::max_waiting) return false;
    incoming.posts.push_back(std::move(kept));
    // Runs with the mutex held, so `wake` must not take the posts itself:
    // `take_click_n_load_posts` locks the same mutex.
    if (wake) wake();
    return true;
}

std::optional<std::string> start_click_n_load(ClickNLoad& cnl, bool on) {
    if (!on) {
        cnl.listener.reset();
        // Unanswered posts and their prompt go together, as one without the other would break the
        // rule between them.
        cnl.pending.clear();
        cnl.prompt.reset();
        return std::nullopt;
    }
    if (cnl.listener) return std::nullopt;
    // The callback holds the shared queue and `wake`, not `cnl`: `App::follow_click_n_load` moves
    // a stopping listener to another thread, where a last connection may still post.
    auto started = cnl::start(cnl.address, [incoming = cnl.incoming, wake = cnl.wake](cnl::Post post) {
        return queue_click_n_load_post(*incoming, *wake, std::move(post));
    });
    if (started) {
        cnl.listener.emplace(std::move(*started));
        return std::nullopt;
    }
    const std::error_code error = started.error();
    log()->warn("Click'n'Load can't listen on {}: {}", address_text(cnl.address), error.message());
    if (error == std::errc::address_in_use) {
        return i18n::format_named(i18n::tr("Click'n'Load can't start: another program is using port {port}. Close "
                                           "it, then turn Click'n'Load off and on again in Options."),
                                  {{"port", i18n::ui_digits(std::to_string(cnl.address.port()))}});
    }
    return i18n::format_named(i18n::tr("Click'n'Load can't start: {error}"), {{"error", error.message()}});
}

TakenPosts take_click_n_load_posts(ClickNLoad& cnl, std::span<const model::NamedFlag> sites,
                                   std::chrono::steady_clock::time_point now) {
    // Noted before the sorting, so that below only a prompt opened by this call asks for
    // attention, not one left open since an earlier frame.
    const bool prompt_was_open = cnl.prompt.has_value();
    std::vector<ClickAndLoadPost> posts;
    {
        const std::lock_guard lock(cnl.incoming->mutex);
        // The swap keeps the lock short: the callback can queue again while these posts are
        // sorted.
        posts.swap(cnl.incoming->posts);
    }
    TakenPosts taken;
    for (ClickAndLoadPost& post : posts) {
        // A post without a site matches no remembered entry and goes on to wait for an answer.
        const auto known = !post.site ? sites.end() : std::ranges::find_if(sites, [&](const model::NamedFlag& site) {
            return std::get<0>(site) == *post.site;
        });
        if (known != sites.end() && std::get<1>(*known)) {
            // `attention` stands left of `||` so that it runs, and records the site, even when an
            // earlier post has already set the flag.
            taken.attention = attention(cnl, post.site, now) || taken.attention;
            append_entries(taken.entries, post);
        } else if (known != sites.end()) {
            log()->info("Click'n'Load: a post from a blocked site, dropped");
        } else if (cnl.pending.size() < ClickNLoad::max_waiting) {
            cnl.pending.push_back(std::move(post));
        } else {
            log()->info("Click'n'Load: too many posts waiting, one dropped");
        }
    }
    open_next_prompt(cnl);
    if (!prompt_was_open && cnl.prompt) taken.attention = attention(cnl, *cnl.prompt, now) || taken.attention;
    return taken;
}

PromptOutcome answer_click_n_load_prompt(ClickNLoad& cnl, PromptAnswer answer) {
    PromptOutcome outcome;
    if (!cnl.prompt || answer == PromptAnswer::waiting) return outcome;
    // Copied, because the reset on the next line destroys the value the loop compares with.
    const ClickNLoadSite site = *cnl.prompt;
    cnl.prompt.reset();
    std::vector<ClickAndLoadPost> staying;
    for (ClickAndLoadPost& post : cnl.pending) {
        // Two empty optionals are equal, so one answer covers every post without a site. Posts of
        // the answered site that are not allowed are neither kept nor turned into entries.
        if (post.site != site) {
            staying.push_back(std::move(post));
        } else if (answer == PromptAnswer::allow) {
            append_entries(outcome.entries, post);
        }
    }
    cnl.pending = std::move(staying);
    // Block is remembered as the site with false, which `take_click_n_load_posts` finds at the
    // next post and drops it.
    if (site && answer != PromptAnswer::not_now) outcome.remembered = model::NamedFlag{*site, answer == PromptAnswer::allow};
    // With posts of A, B and A waiting, an answer for A leaves only B's, and B's prompt opens at
    // once.
    open_next_prompt(cnl);
    return outcome;
}

void remember_click_n_load_site(std::vector<model::NamedFlag>& sites, const model::NamedFlag& decision) {
    // `decision` must not refer to an element of `sites`: it would be erased here before
    // `push_back` reads it.
    std::erase_if(sites, [&](const model::NamedFlag& site) { return std::get<0>(site) == std::get<0>(decision); });
    sites.push_back(decision);
}

}  // namespace harvel::app
