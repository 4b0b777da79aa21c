#pragma once
// The five things the credential store asks of a keychain, so that the
// store's bookkeeping stays the same over any keychain (and a test's own).
// An entry is found by its service name and its account; the label is only
// what people see when they look into the keychain.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keychain/keychain_error.h"

namespace harvel::platform::secrets {

template <class T>
using KeychainResult = std::expected<T, KeychainError>;

class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;
    // Whether the keychain is there and open for writing.
    virtual KeychainResult<void> probe(std::string_view service) = 0;
    // The secret, or nothing when there is no such entry.
    virtual KeychainResult<std::optional<std::string>> read(std::string_view service,
                                                            std::string_view account) = 0;
    virtual KeychainResult<void> write(std::string_view service, std::string_view account,
                                       std::string_view label, std::string_view secret) = 0;
    // An entry that is already gone counts as removed.
    virtual KeychainResult<void> remove(std::string_view service, std::string_view account) = 0;
    // The accounts of every entry of the service.
    virtual KeychainResult<std::vector<std::string>> list(std::string_view service) = 0;
};

}  // namespace harvel::platform::secrets
