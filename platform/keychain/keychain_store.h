#pragma once
// The process's one view of the keychain: what it is known to hold, which
// references failed to read, which secrets wait to be written and which
// failed, and the entries the list file last saved refers to. A worker
// thread "sign-ins" writes queued secrets and removes entries nothing
// refers to any more, and ends after a few idle seconds until more work
// comes; no lock is held while the keychain is asked, since a keychain call
// may take its full time limit.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/keychain/keychain_backend.h"
#include "platform/keychain/keychain_names.h"

namespace harvel::platform::secrets {

inline constexpr std::chrono::seconds sign_ins_idle_end{5};

// What the store tells about the keychain; the numbers are the options
// page's sentences.
enum class KeychainState : std::uint8_t {
    Checking = 0,  // not probed yet
    InKeychain = 1,
    NotUsed = 2,  // a portable copy keeps its secrets in its own files
    Locked = 3,
    NoKeychain = 4,
};

using LabelMaker = std::function<std::string()>;

class KeychainStore;

// One preparation of the settings for a save: the entries it refers to,
// and whether it queued writes.
class SavePass {
public:
    explicit SavePass(std::shared_ptr<KeychainStore> store) : store_(std::move(store)) {}

    // The text to store for the secret under `name`: a "keychain:"
    // reference when the keychain is known to hold exactly this secret, the
    // kept reference of an empty secret whose read failed, or nothing (the
    // caller then stores the protected form). A secret the keychain lacks
    // is queued for writing; the label is made only then.
    std::optional<std::string> store_secret(std::string_view name, const LabelMaker& label,
                                            std::string_view secret);
    // Whether the last `store_secret` queued a write to a keychain known to
    // be there: the reference comes with a later save.
    bool last_write_awaited() const { return last_awaited_; }
    // Ends the pass: its entries become those in use, and queued writes
    // wake the worker.
    void note_saved_names();

private:
    friend class KeychainStore;
    std::shared_ptr<KeychainStore> store_;
    std::set<KeychainKey> in_use_;
    bool queued_ = false;
    bool last_awaited_ = false;
};

class KeychainStore : public std::enable_shared_from_this<KeychainStore> {
public:
    // `enabled` false: a portable copy, which reads references but neither
    // writes nor cleans up. `worker_allowed` false: the store of a one-shot
    // command, which never starts the worker.
    static std::shared_ptr<KeychainStore> create(std::string service, std::string folder_id, bool enabled,
                                                 bool worker_allowed,
                                                 std::unique_ptr<KeychainBackend> backend);

    const std::string& service() const { return service_; }
    const std::string& folder_id() const { return folder_id_; }
    KeychainBackend& backend() { return *backend_; }

    // The secret behind a "keychain:" reference; the empty text when it
    // can't be read, logged and remembered, so that the next save writes
    // the same reference back and the secret is not lost from the file.
    std::string read_reference(std::string_view text);

    // Asking before the first probe starts the worker and answers Checking.
    KeychainState state();
    bool is_unreadable(std::string_view name);
    // Whether an entry of this name ("debrid/7") is known: read, written,
    // referred to by the last save, or kept after a read that failed.
    bool has_entry(std::string_view name);
    // Writes wait or a clean-up is asked for or running.
    bool busy();
    // Successful writes so far: a change means the list should be saved,
    // so that the new references replace the protected forms in the file.
    std::uint64_t generation();
    // Starts the worker, or wakes it.
    void kick();
    // After each successful write of the list file: asks for a clean-up
    // when the entries in use changed since the last one.
    void after_list_saved();
    // One run of the worker: the probe when none was made, the queued
    // writes, then the clean-up when one was asked for.
    void run_work_pass();

private:
    friend class SavePass;

    KeychainStore(std::string service, std::string folder_id, bool enabled, bool worker_allowed,
                  std::unique_ptr<KeychainBackend> backend);

    struct Pending {
        std::string label;
        std::string secret;
    };

    // Called with the lock held.
    std::optional<std::string> stored_form(SavePass& pass, std::string_view name, const LabelMaker& label,
                                           std::string_view secret);
    void finish_save(SavePass& pass);
    bool has_work() const;

    void worker_loop();
    void probe();
    void write_pass(KeychainState pass_state, std::map<KeychainKey, Pending> taken);
    void clean_up(KeychainState pass_state, const std::set<KeychainKey>& in_use);

    const std::string service_;
    const std::string folder_id_;
    const bool enabled_;
    const bool worker_allowed_;
    const std::unique_ptr<KeychainBackend> backend_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<KeychainState> probed_;  // none until the probe or a read found out
    std::map<KeychainKey, std::string> stored_;
    std::map<std::string, std::string, std::less<>> unreadable_;  // name to the reference text
    std::map<KeychainKey, Pending> pending_;
    std::map<KeychainKey, std::string> failed_;
    std::set<KeychainKey> in_use_;
    std::optional<std::set<KeychainKey>> last_cleaned_;
    std::uint64_t generation_ = 0;
    bool cleanup_requested_ = false;
    bool worker_started_ = false;
    bool in_pass_ = false;
};

}  // namespace harvel::platform::secrets
