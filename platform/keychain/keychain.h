#pragma once
// The process-wide credential store and the calls the rest of the program
// makes of it: reading a "keychain:" reference, preparing a save, and the
// list saver's word after each write. The store is made on first use over
// the Secret Service, for the data folder that start-up names.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keychain/keychain_store.h"

namespace harvel::platform {

namespace keychain {

// The data folder (its id names the entries) and whether the store is
// used at all (not in a portable copy), asked of `recipe` only when the
// store is made, so that start-up can name where it comes from before the
// data folder is fixed; without it the folder is the empty path.
struct StoreChoice {
    std::filesystem::path data_folder;
    bool enabled = true;
};
void configure_by(std::function<StoreChoice()> recipe);

// The process's store, made on first use.
std::shared_ptr<secrets::KeychainStore> store();
// For a process that only reads secrets (the command line): its store,
// when made, starts no writer thread.
void read_only_store();

// Puts a store of the caller's in place of the process's, for a test.
void replace_store(std::shared_ptr<secrets::KeychainStore> store);

// The secret a "keychain:" reference names, or the empty text when it
// can't be read (logged, and its reference kept for the next save).
std::string sign_in_entries(std::string_view reference);

// One preparation of the settings for a save, on the process's store.
secrets::SavePass begin_save();

}  // namespace keychain

namespace signins {

// After each successful write of the list file.
void list_written();

}  // namespace signins

}  // namespace harvel::platform
