/*
 * Answers the store's keychain calls from a map that the test can fill and inspect directly. The
 * test owns a Shared and the backend only refers to it, so an error set between two calls takes
 * effect at the next one. An operation raises its counter first, if it has one, then returns its
 * chosen error, and touches the entries only when no error is set.
 */
#pragma once
// A keychain in memory for the store's bookkeeping tests: entries by
// service and account, a count of the calls made, and a failure chosen per
// operation.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/keychain/keychain_backend.h"

namespace harvel::platform::test {

using secrets::KeychainError;
using secrets::KeychainResult;

class FakeKeychain final : public secrets::KeychainBackend {
public:
    struct Entry {
        std::string label;
        std::string secret;
    };
    // Kept apart from the backend, which the store takes over; it has to outlive the backend.
    struct Shared {
        std::map<std::pair<std::string, std::string>, Entry> entries;
        // An error stays until the test resets it, so it meets every call in between.
        std::optional<KeychainError> probe_error, read_error, write_error, remove_error, list_error;
        // Changes only what read returns for an existing entry; write still stores the real
        // secret.
        bool reads_back_otherwise = false;
        int reads = 0, writes = 0, removes = 0;
    };

    explicit FakeKeychain(Shared& shared) : shared_(shared) {}

    KeychainResult<void> probe(std::string_view) override {
        if (shared_.probe_error) return std::unexpected(*shared_.probe_error);
        return {};
    }
    KeychainResult<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
        ++shared_.reads;
        if (shared_.read_error) return std::unexpected(*shared_.read_error);
        auto found = shared_.entries.find({std::string(service), std::string(account)});
        // A missing entry is a success without a value, distinct from a failed read.
        if (found == shared_.entries.end()) return std::optional<std::string>();
        if (shared_.reads_back_otherwise) return std::optional<std::string>("something else");
        return std::optional<std::string>(found->second.secret);
    }
    KeychainResult<void> write(std::string_view service, std::string_view account, std::string_view label,
                               std::string_view secret) override {
        ++shared_.writes;
        if (shared_.write_error) return std::unexpected(*shared_.write_error);
        shared_.entries[{std::string(service), std::string(account)}] = Entry{std::string(label), std::string(secret)};
        return {};
    }
    KeychainResult<void> remove(std::string_view service, std::string_view account) override {
        ++shared_.removes;
        if (shared_.remove_error) return std::unexpected(*shared_.remove_error);
        // Erasing an entry that isn't there still succeeds.
        shared_.entries.erase({std::string(service), std::string(account)});
        return {};
    }
    KeychainResult<std::vector<std::string>> list(std::string_view service) override {
        if (shared_.list_error) return std::unexpected(*shared_.list_error);
        std::vector<std::string> accounts;
        for (const auto& [key, entry] : shared_.entries) {
            if (key.first == service) accounts.push_back(key.second);
        }
        return accounts;
    }

private:
    Shared& shared_;
};

}  // namespace harvel::platform::test
