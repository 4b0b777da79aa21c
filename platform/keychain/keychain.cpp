/*
 * Holds the process's one credential store behind a mutex and makes it lazily: the first store()
 * call asks the recipe for its choice, builds the store over the Secret Service and keeps it for
 * later calls. What configure_by() and read_only_store() set therefore counts only when it comes
 * before that first call. The other functions fetch the store and forward to it.
 */
#include "platform/keychain/keychain.h"

#include <mutex>

#include "platform/keychain/secret_service_backend.h"

namespace harvel::platform {

namespace {

struct ProcessStore {
    std::mutex mutex;
    std::filesystem::path data_folder;
    bool enabled = true;
    bool worker_allowed = true;
    std::function<keychain::StoreChoice()> recipe;
    std::shared_ptr<secrets::KeychainStore> store;
};

ProcessStore& process_store() {
    static ProcessStore* const kept = new ProcessStore();  // outlives every thread that reads it
    return *kept;
}

}  // namespace

namespace keychain {

void configure_by(std::function<StoreChoice()> recipe) {
    ProcessStore& process = process_store();
    std::lock_guard lock(process.mutex);
    process.recipe = std::move(recipe);
}

std::shared_ptr<secrets::KeychainStore> store() {
    ProcessStore& process = process_store();
    std::lock_guard lock(process.mutex);
    if (!process.store) {
        if (process.recipe) {
            // The recipe runs with the lock held, so it must not call back into this namespace:
            // store() would wait on the same mutex.
            const StoreChoice choice = process.recipe();
            process.data_folder = choice.data_folder;
            process.enabled = choice.enabled;
        }
        process.store = secrets::KeychainStore::create(
            secrets::service_name(), secrets::folder_id(process.data_folder), process.enabled, process.worker_allowed,
            std::make_unique<secrets::SecretServiceBackend>());
    }
    return process.store;
}

void read_only_store() {
    ProcessStore& process = process_store();
    std::lock_guard lock(process.mutex);
    process.worker_allowed = false;
}

void replace_store(std::shared_ptr<secrets::KeychainStore> store) {
    ProcessStore& process = process_store();
    std::lock_guard lock(process.mutex);
    // Holders of the old shared_ptr go on using the old store. A null pointer makes the next
    // store() call build one afresh.
    process.store = std::move(store);
}

std::string sign_in_entries(std::string_view reference) { return store()->read_reference(reference); }

secrets::SavePass begin_save() { return secrets::SavePass(store()); }

}  // namespace keychain

namespace signins {

void list_written() { keychain::store()->after_list_saved(); }

}  // namespace signins

}  // namespace harvel::platform
