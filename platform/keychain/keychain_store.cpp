// The store's tables and its worker. Each step takes what it needs under
// the lock, lets go of it while the keychain is asked, and records the
// outcome under the lock again.

#include "platform/keychain/keychain_store.h"

#include <algorithm>

#include <pthread.h>

#include <system_error>
#include <thread>
#include <utility>

#include "platform/keychain/sign_in_log.h"

namespace harvel::platform::secrets {


std::optional<std::string> SavePass::store_secret(std::string_view name, const LabelMaker& label,
                                                  std::string_view secret) {
    // Cleared first, so that each early return, here or in stored_form(), leaves the answer at "no
    // write awaited".
    last_awaited_ = false;
    if (!store_) return std::nullopt;
    std::lock_guard lock(store_->mutex_);
    return store_->stored_form(*this, name, label, secret);
}

void SavePass::note_saved_names() {
    if (store_) store_->finish_save(*this);
}

std::shared_ptr<KeychainStore> KeychainStore::create(std::string service, std::string folder_id,
                                                     bool enabled, bool worker_allowed,
                                                     std::unique_ptr<KeychainBackend> backend) {
    // The constructor is private, which rules out make_shared. The store has to be owned by a
    // shared_ptr, because kick() calls shared_from_this().
    return std::shared_ptr<KeychainStore>(new KeychainStore(std::move(service), std::move(folder_id), enabled,
                                                            worker_allowed, std::move(backend)));
}

KeychainStore::KeychainStore(std::string service, std::string folder_id, bool enabled, bool worker_allowed,
                             std::unique_ptr<KeychainBackend> backend)
    : service_(std::move(service)),
      folder_id_(std::move(folder_id)),
      enabled_(enabled),
      worker_allowed_(worker_allowed),
      backend_(std::move(backend)) {}

std::string KeychainStore::read_reference(std::string_view text) {
    const auto key = parse_reference(text);
    if (!key) {
        log_warning("sign-ins: a keychain reference that doesn't read");
        return {};
    }
    // The outer optional stays empty until there is an answer; it is filled either from the known
    // absence of a keychain or by the backend call made without the lock.
    std::optional<KeychainResult<std::optional<std::string>>> outcome;
    {
        std::lock_guard lock(mutex_);
        if (auto known = stored_.find(*key); known != stored_.end()) return known->second;
        // Only a known absence spares the call. A keychain found locked is still asked, since it
        // may have been unlocked since.
        if (probed_ == KeychainState::NoKeychain) {
            outcome.emplace(std::unexpected(KeychainError::no_keychain()));
        }
    }
    if (!outcome) outcome.emplace(backend_->read(key->service, key->account));

    std::lock_guard lock(mutex_);
    // A read can settle the state before the worker's probe does, which then makes that probe
    // needless. It never overrides a state already found.
    if (!*outcome && outcome->error().kind == KeychainError::Kind::NoKeychain && !probed_) {
        probed_ = KeychainState::NoKeychain;
    }
    if (*outcome && outcome->value()) {
        unreadable_.erase(key->name());
        stored_[*key] = *outcome->value();
        return *outcome->value();
    }
    const std::string reason = *outcome ? std::string("no such entry") : outcome->error().text;
    log_warning("sign-ins: " + key->name() + " can't be read from the keychain (" + reason +
                "); its reference is kept");
    // stored_form() looks here when the next save brings an empty secret under this name, and
    // hands the same reference back. A later successful read drops the entry again.
    unreadable_.insert_or_assign(key->name(), std::string(text));
    return {};
}

KeychainState KeychainStore::state() {
    if (!enabled_) return KeychainState::NotUsed;
    {
        std::lock_guard lock(mutex_);
        if (probed_) return *probed_;
    }
    // Called after the lock is released, because kick() takes the same mutex.
    kick();
    return KeychainState::Checking;
}

bool KeychainStore::is_unreadable(std::string_view name) {
    std::lock_guard lock(mutex_);
    return unreadable_.contains(name);
}

bool KeychainStore::has_entry(std::string_view name) {
    const auto named = [name](const KeychainKey& key) { return key.name() == name; };
    std::lock_guard lock(mutex_);
    if (unreadable_.contains(name)) return true;
    if (std::ranges::any_of(stored_, [&](const auto& entry) { return named(entry.first); })) return true;
    return std::ranges::any_of(in_use_, named);
}

bool KeychainStore::busy() {
    std::lock_guard lock(mutex_);
    // in_pass_ covers the time when the worker has already emptied pending_ or reset the clean-up
    // request but is still carrying them out.
    return !pending_.empty() || cleanup_requested_ || in_pass_;
}

std::uint64_t KeychainStore::generation() {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::optional<std::string> KeychainStore::stored_form(SavePass& pass, std::string_view name,
                                                      const LabelMaker& label, std::string_view secret) {
    if (secret.empty()) {
        // An empty secret is either really empty or one whose read failed. Only the second kind
        // has a kept reference, and that reference is counted as in use so that the clean-up
        // spares its entry.
        const auto kept = unreadable_.find(name);
        if (kept == unreadable_.end()) return std::nullopt;
        if (auto key = parse_reference(kept->second)) pass.in_use_.insert(*key);
        return kept->second;
    }
    if (!enabled_) return std::nullopt;
    KeychainKey key{service_, folder_id_ + "/" + std::string(name)};
    // Counted as in use whatever the outcome below, so that an entry still waiting to be written
    // isn't taken for a leftover by the clean-up that follows this save.
    pass.in_use_.insert(key);
    if (auto known = stored_.find(key); known != stored_.end() && known->second == secret) {
        return key.reference();
    }
    // The same secret isn't tried again after a failure, or each save would queue and log it anew.
    // A changed secret differs from the remembered one and is queued.
    if (auto refused = failed_.find(key); refused != failed_.end() && refused->second == secret) {
        return std::nullopt;
    }
    // Nothing in the store goes back from these two states to InKeychain, so from then on new
    // secrets keep their protected form for as long as this store lives.
    if (probed_ == KeychainState::Locked || probed_ == KeychainState::NoKeychain) return std::nullopt;
    // Keyed by entry, so a newer secret replaces one still waiting. The label maker runs under the
    // store's lock and must not call the store.
    pending_.insert_or_assign(std::move(key), Pending{label(), std::string(secret)});
    pass.queued_ = true;
    // Before the probe has answered, the write is queued all the same but not reported as awaited.
    pass.last_awaited_ = probed_ == KeychainState::InKeychain;
    return std::nullopt;
}

void KeychainStore::finish_save(SavePass& pass) {
    {
        std::lock_guard lock(mutex_);
        // Replaces the whole set instead of adding to it: a name missing from this pass is no
        // longer in use, and its entry becomes due for removal. A pass must therefore name every
        // secret before it ends.
        in_use_ = std::move(pass.in_use_);
    }
    pass.in_use_.clear();
    if (std::exchange(pass.queued_, false)) kick();
}

void KeychainStore::after_list_saved() {
    if (!enabled_) return;
    {
        std::lock_guard lock(mutex_);
        // Before the first clean-up last_cleaned_ is empty, so the first saved list asks for one
        // even if nothing changed; this catches entries left by earlier runs.
        if (last_cleaned_ && *last_cleaned_ == in_use_) return;
        cleanup_requested_ = true;
    }
    kick();
}

void KeychainStore::kick() {
    {
        std::lock_guard lock(mutex_);
        // The flag is read and set under the lock that the worker holds when it decides to end, so
        // a kick either reaches a running worker or starts a new one.
        if (!worker_allowed_ || worker_started_) {
            wake_.notify_all();
            return;
        }
        worker_started_ = true;
    }
    try {
        // The thread is detached and holds a shared_ptr to the store, which keeps the store alive
        // until the worker ends.
        std::thread([self = shared_from_this()] { self->worker_loop(); }).detach();
    } catch (const std::system_error& error) {
        log_warning(std::string("sign-ins: no thread to run it on: ") + error.what());
        std::lock_guard lock(mutex_);
        // Lets the next kick try again; the queued work stays where it is.
        worker_started_ = false;
    }
}

// Needs the lock held. An unprobed store counts as having work, which is how a kick from state()
// leads to the probe.
bool KeychainStore::has_work() const { return !probed_ || !pending_.empty() || cleanup_requested_; }

void KeychainStore::worker_loop() {
    pthread_setname_np(pthread_self(), "sign-ins");
    for (;;) {
        {
            // Idle for a while: the thread ends, and the next kick starts one.
            std::unique_lock lock(mutex_);
            // The predicate is checked before waiting, so work queued while a pass ran is taken up
            // at once without another wake-up.
            if (!wake_.wait_for(lock, sign_ins_idle_end, [this] { return has_work(); })) {
                worker_started_ = false;
                return;
            }
        }
        run_work_pass();
    }
}

void KeychainStore::probe() {
    const auto outcome = backend_->probe(service_);
    KeychainState found = KeychainState::InKeychain;
    if (outcome) {
        log_info("sign-ins: kept in the system's keychain");
    } else if (outcome.error().kind == KeychainError::Kind::Locked) {
        found = KeychainState::Locked;
        log_info("sign-ins: the keychain is locked; kept in the settings");
    } else {
        // Every error other than a locked keychain counts as no keychain, also those of kind
        // Other.
        found = KeychainState::NoKeychain;
        log_info("sign-ins: no keychain (" + outcome.error().text + "); kept in the settings");
    }
    std::lock_guard lock(mutex_);
    // A read on another thread may have recorded its finding while the probe was out; the earlier
    // finding stays.
    if (!probed_) probed_ = found;
}

void KeychainStore::run_work_pass() {
    bool unprobed = false;
    {
        std::lock_guard lock(mutex_);
        in_pass_ = true;
        unprobed = !probed_;
    }
    if (unprobed) probe();

    KeychainState pass_state = KeychainState::NoKeychain;
    std::map<KeychainKey, Pending> taken;
    {
        std::lock_guard lock(mutex_);
        // This copy governs the whole pass. A keychain found locked during the writes changes
        // probed_, which stored_form() sees, but not the remaining steps here.
        pass_state = probed_.value_or(KeychainState::NoKeychain);
        taken = std::exchange(pending_, {});
    }
    write_pass(pass_state, std::move(taken));

    std::optional<std::set<KeychainKey>> snapshot;
    {
        std::lock_guard lock(mutex_);
        if (std::exchange(cleanup_requested_, false)) snapshot = in_use_;
    }
    if (snapshot) clean_up(pass_state, *snapshot);

    std::lock_guard lock(mutex_);
    in_pass_ = false;
}

void KeychainStore::write_pass(KeychainState pass_state, std::map<KeychainKey, Pending> taken) {
    for (auto& [key, entry] : taken) {
        if (pass_state != KeychainState::InKeychain) {
            std::lock_guard lock(mutex_);
            // Marked as failed without asking the keychain, so that later saves of the same secret
            // don't queue it again.
            failed_.insert_or_assign(key, std::move(entry.secret));
            continue;
        }
        KeychainResult<void> written = backend_->write(key.service, key.account, entry.label, entry.secret);
        if (written) {
            // Read back: a keychain that took the call but keeps something
            // else must not be trusted with the only copy.
            const auto back = backend_->read(key.service, key.account);
            if (!back) {
                written = std::unexpected(back.error());
            } else if (!*back || **back != entry.secret) {
                written = std::unexpected(KeychainError::other("it reads back otherwise"));
            }
        }
        std::lock_guard lock(mutex_);
        if (written) {
            log_info("sign-ins: " + key.name() + " kept in the keychain");
            failed_.erase(key);
            stored_.insert_or_assign(key, std::move(entry.secret));
            // Counted only after the read-back matched and stored_ holds the secret, so a save
            // prompted by the change finds it there and gets its reference.
            ++generation_;
        } else {
            log_warning("sign-ins: " + key.name() + " couldn't be written to the keychain (" +
                        written.error().text + "); kept in the settings");
            if (written.error().kind == KeychainError::Kind::Locked) probed_ = KeychainState::Locked;
            failed_.insert_or_assign(key, std::move(entry.secret));
        }
    }
}

void KeychainStore::clean_up(KeychainState pass_state, const std::set<KeychainKey>& in_use) {
    if (pass_state != KeychainState::InKeychain) return;
    const auto accounts = backend_->list(service_);
    if (!accounts) {
        log_warning("sign-ins: the keychain's entries can't be listed (" + accounts.error().text + ")");
    } else {
        // The slash belongs to the prefix: with the id "1a2b3c4d" only accounts beginning
        // "1a2b3c4d/" are considered.
        const std::string own = folder_id_ + "/";
        for (const std::string& account : *accounts) {
            if (!account.starts_with(own)) continue;  // another data folder's
            KeychainKey key{service_, account};
            if (in_use.contains(key)) continue;
            if (auto removed = backend_->remove(service_, account); removed) {
                log_info("sign-ins: " + key.name() + " removed from the keychain");
                std::lock_guard lock(mutex_);
                stored_.erase(key);
            } else {
                log_warning("sign-ins: " + key.name() + " couldn't be removed from the keychain (" +
                            removed.error().text + ")");
            }
        }
    }
    std::lock_guard lock(mutex_);
    // Recorded also when the listing or a removal failed, so the same set isn't gone through again
    // until the entries in use change.
    last_cleaned_ = in_use;
}

}  // namespace harvel::platform::secrets
