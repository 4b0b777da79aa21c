#pragma once
// The Accounts page's decisions without drawing: the rows built from the
// working copy each frame (the state cell asks the keychain, never shows a
// secret), which buttons a selection allows, what a frame's clicks and
// keys do, and the note on where sign-ins are kept. "Add..." puts a fresh
// account editor in the sub-window slot, replacing any open one
// unapplied; "Remove" or Delete wins over "Up", which wins over "Down".
// Edits reach the settings only with the window's OK.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/helpers/table_cells.h"
#include "app/options/options_state.h"
#include "platform/keychain/keychain_store.h"

namespace harvel::app::options {

// Service, account and state, one row per account in list order.
std::vector<std::vector<std::string>> accounts_rows(const model::Settings& working, const KeychainView& keychain);
// The process's keychain store as the rows ask it.
KeychainView program_keychain_view();

// The selected index when it is below the number of accounts.
std::optional<std::size_t> valid_account_selection(const OptionsState& state);

struct AccountButtons {
    bool remove = false;
    bool up = false;
    bool down = false;
};
AccountButtons account_buttons(const OptionsState& state);

struct AccountsInput {
    bool add_clicked = false;
    bool remove_clicked = false;
    bool up_clicked = false;
    bool down_clicked = false;
    bool delete_pressed = false;  // Delete on the selected row
};
void act_on_accounts(OptionsState& state, const AccountsInput& input);

// The English note for the keychain's state; none while it is probed.
std::optional<std::string_view> storage_note(platform::secrets::KeychainState state);

}  // namespace harvel::app::options
