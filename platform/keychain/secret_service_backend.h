#pragma once
// The keychain on the desktop's Secret Service (GNOME Keyring, KWallet's
// bridge, KeePassXC) through libsecret. It never asks the user anything: a
// locked item or collection is reported as locked and nothing is unlocked,
// and every call gives up after two seconds, so a keyring that does not
// answer reads as no keychain instead of holding up the program.

#include "platform/keychain/keychain_backend.h"

namespace harvel::platform::secrets {

// Items carry the schema name and the attributes "service" and "account";
// the item's label is the entry's label.
inline constexpr const char* credential_schema_name = "org.harvel.Credential";

class SecretServiceBackend final : public KeychainBackend {
public:
    KeychainResult<void> probe(std::string_view service) override;
    KeychainResult<std::optional<std::string>> read(std::string_view service,
                                                    std::string_view account) override;
    KeychainResult<void> write(std::string_view service, std::string_view account,
                               std::string_view label, std::string_view secret) override;
    KeychainResult<void> remove(std::string_view service, std::string_view account) override;
    KeychainResult<std::vector<std::string>> list(std::string_view service) override;
};

}  // namespace harvel::platform::secrets
