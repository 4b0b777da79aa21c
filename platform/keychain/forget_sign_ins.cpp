/*
 * Lists the accounts stored under the store's service name, removes them one by one and reports
 * the count, returning an exit code. The overload without arguments builds a store on the Secret
 * Service and uses the standard streams.
 */
#include "platform/keychain/forget_sign_ins.h"

#include <string>

#include "platform/keychain/secret_service_backend.h"

namespace harvel::platform::secrets {

namespace {

int failed(const KeychainError& error, std::FILE* errors) {
    // With no keychain there is nothing to forget, so this is a silent success.
    if (error.kind == KeychainError::Kind::NoKeychain) return 0;
    const std::string line = "Error: " + error.text + "\n";
    std::fputs(line.c_str(), errors);
    return 1;
}

}  // namespace

int forget_sign_ins(KeychainStore& store, std::FILE* output, std::FILE* errors) {
    const auto accounts = store.backend().list(store.service());
    if (!accounts) return failed(accounts.error(), errors);
    std::size_t removed = 0;
    for (const std::string& account : *accounts) {
        if (auto gone = store.backend().remove(store.service(), account); !gone) {
            // Stops at the first failure; accounts removed before it stay removed, and no count is
            // printed.
            return failed(gone.error(), errors);
        }
        ++removed;
    }
    const std::string line = std::to_string(removed) + " sign-in(s) removed from the keychain\n";
    std::fputs(line.c_str(), output);
    return 0;
}

int forget_sign_ins() {
    const auto store =
        KeychainStore::create(service_name(), "", true, false, std::make_unique<SecretServiceBackend>());
    return forget_sign_ins(*store, stdout, stderr);
}

}  // namespace harvel::platform::secrets
