#include "app/options/open_at.h"

#include <array>
#include <utility>

#include "app/core/app.h"
#include "app/options/options_apply.h"
#include "app/options/remote_choices.h"

namespace harvel::app::options {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint64_t>, 13> page_words{{
    {"types", 1},
    {"saveto", 2},
    {"progress", 3},
    {"downloads", 3},
    {"connection", 4},
    {"proxy", 5},
    {"logins", 6},
    {"accounts", 7},
    {"sounds", 8},
    {"regional", 9},
    {"archives", 10},
    {"remote", 11},
    {"pair", 11},
}};

}  // namespace

std::uint64_t page_of_word(std::string_view word) {
    for (const auto& [name, page] : page_words)
        if (name == word) return page;
    return 0;
}

void open_panels(OptionsState& state) { state.sub_window = open_panels(state.working); }

void open_named(OptionsState& state, std::string_view word) {
    if (word == "account") state.sub_window = new_account_editor();
    else if (word == "progress") state.sub_window = open_progress(state.working);
    // The rows are read off the window thread once the window draws it.
    else if (word == "test") state.sub_window = open_test(state.working);
}

void open_at(OptionsState& state, std::string_view word) {
    state.page = page_of_word(word);
    if (word == "panels") open_panels(state);
    open_named(state, word);
    if (word == "pair") open_pairing(state);
}

void open_options_at(App& app, std::string_view word) {
    open_options(app);
    if (!app.options) return;
    open_at(*app.options, word);
    app.ctx->request_repaint();
}

}  // namespace harvel::app::options
