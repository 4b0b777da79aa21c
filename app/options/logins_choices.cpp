#include "app/options/logins_choices.h"

#include <algorithm>

namespace harvel::app::options {

std::string password_mask(std::string_view password) {
    // As many stars as the column holds whatever the password: a mask that
    // counted the characters would tell the password's length, and a long
    // one was cut.
    return password.empty() ? std::string() : std::string(password_mask_stars, '*');
}

std::vector<std::vector<std::string>> login_rows(const model::Settings& working) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(working.site_logins.size());
    for (const model::SiteLogin& login : working.site_logins)
        rows.push_back({login.site, login.user, password_mask(login.password)});
    return rows;
}

std::optional<std::size_t> valid_login_selection(const OptionsState& state) {
    if (!state.logins_view.selected || *state.logins_view.selected >= state.working.site_logins.size())
        return std::nullopt;
    return static_cast<std::size_t>(*state.logins_view.selected);
}

void act_on_logins(OptionsState& state, const LoginsInput& input) {
    if (input.new_clicked) state.sub_window = new_login();
    const std::optional<std::size_t> selected = valid_login_selection(state);
    if (!selected) return;
    if (input.remove_clicked || input.delete_pressed) {
        state.working.site_logins.erase(state.working.site_logins.begin() +
                                        static_cast<std::ptrdiff_t>(*selected));
        state.logins_view.selected.reset();
        return;
    }
    if (input.edit_clicked || input.activated) {
        if (auto edit = edit_login(state.working, *selected)) state.sub_window = std::move(*edit);
    }
}

}  // namespace harvel::app::options
