/*
 * Builds the three kinds of keychain error: the store branches on the kind, while the text mostly
 * ends up in its log lines.
 */
#include "platform/keychain/keychain_error.h"

#include <utility>

namespace harvel::platform::secrets {

KeychainError KeychainError::no_keychain(std::string reason) {
    return KeychainError{Kind::NoKeychain, std::move(reason)};
}

KeychainError KeychainError::locked() { return KeychainError{Kind::Locked, "the keychain is locked"}; }

KeychainError KeychainError::other(std::string text) {
    return KeychainError{Kind::Other, std::move(text)};
}

}  // namespace harvel::platform::secrets
