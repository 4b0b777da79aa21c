// The App's use of Click'n'Load: the listener follows the switch, each
// frame takes the posts, and the prompt's answers are remembered.

#include <utility>

#include "app/core/app.h"
#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "i18n/tr.h"

namespace harvel::app {
namespace {

constexpr std::string_view source = "Click'n'Load";

}  // namespace

void App::follow_click_n_load(bool on) {
    // Dropping the listener joins its thread, which may still finish a
    // connection; the port is closed at once all the same.
    if (!on && click_n_load.listener) {
        launch::spawn_named("cnl stop", [stopping = std::move(*click_n_load.listener)]() mutable {
            const cnl::Listener gone = std::move(stopping);
        });
        click_n_load.listener.reset();
    }
    if (auto failed = start_click_n_load(click_n_load, on)) push_notice(i18n::tr("Click'n'Load"), std::move(*failed));
}

void App::take_click_n_load() {
    TakenPosts taken = take_click_n_load_posts(click_n_load, settings.cnl_sites, clock->now());
    if (taken.attention && ctx && !offscreen()) ctx->send_viewport_command(viewport::Attention{});
    if (!taken.entries.empty()) grab_page_links(taken.entries, source);
}

void App::answer_click_n_load(PromptAnswer answer) {
    PromptOutcome outcome = answer_click_n_load_prompt(click_n_load, answer);
    if (outcome.remembered) {
        remember_click_n_load_site(settings.cnl_sites, *outcome.remembered);
        list_changed = true;
    }
    if (!outcome.entries.empty()) grab_page_links(outcome.entries, source);
}

}  // namespace harvel::app
