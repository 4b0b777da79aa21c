#include "app/options/accounts_choices.h"

#include <utility>

#include "app/made/process_values.h"

namespace harvel::app::options {

using platform::secrets::KeychainState;

std::vector<std::vector<std::string>> accounts_rows(const model::Settings& working, const KeychainView& keychain) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(working.debrid_accounts.size());
    for (const model::DebridAccount& account : working.debrid_accounts)
        rows.push_back({std::string(model::service_display_name(account.service)), account.user,
                        account_state_cell(account, keychain)});
    return rows;
}

KeychainView program_keychain_view() {
    const auto store = keychain_store();
    if (!store) return {};
    return {store->state(), [store](std::string_view name) { return store->has_entry(name); }};
}

std::optional<std::size_t> valid_account_selection(const OptionsState& state) {
    if (!state.accounts_view.selected || *state.accounts_view.selected >= state.working.debrid_accounts.size())
        return std::nullopt;
    return static_cast<std::size_t>(*state.accounts_view.selected);
}

AccountButtons account_buttons(const OptionsState& state) {
    const std::optional<std::size_t> selected = valid_account_selection(state);
    if (!selected) return {};
    return {true, *selected > 0, *selected + 1 < state.working.debrid_accounts.size()};
}

void act_on_accounts(OptionsState& state, const AccountsInput& input) {
    if (input.add_clicked) state.sub_window = new_account_editor();
    const std::optional<std::size_t> selected = valid_account_selection(state);
    if (!selected) return;
    auto& accounts = state.working.debrid_accounts;
    const std::size_t at = *selected;
    if (input.remove_clicked || input.delete_pressed) {
        accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(at));
        state.accounts_view.selected.reset();
    } else if (input.up_clicked && at > 0) {
        std::swap(accounts[at - 1], accounts[at]);
        state.accounts_view.selected = at - 1;
    } else if (input.down_clicked && at + 1 < accounts.size()) {
        std::swap(accounts[at], accounts[at + 1]);
        state.accounts_view.selected = at + 1;
    }
}

std::optional<std::string_view> storage_note(KeychainState state) {
    switch (state) {
        case KeychainState::Checking: return std::nullopt;
        case KeychainState::InKeychain: return "Sign-ins and passwords are kept in the system keyring.";
        case KeychainState::NotUsed:
            return "This portable copy keeps sign-ins and passwords in its own settings, encrypted with a key only "
                   "your user can read.";
        case KeychainState::Locked:
            return "The system keyring is locked and Harvel doesn't unlock it, so sign-ins and passwords are kept in "
                   "Harvel's settings, which only you can read.";
        case KeychainState::NoKeychain:
            return "The system keyring didn't answer, so sign-ins and passwords are kept in Harvel's settings, "
                   "encrypted with a key only your user can read.";
    }
    return std::nullopt;
}

}  // namespace harvel::app::options
