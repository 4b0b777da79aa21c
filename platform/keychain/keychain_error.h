#pragma once
// What can go wrong between the program and the system's keychain. Only
// three outcomes change what the program does: no keychain at all, a locked
// one, and anything else, which is logged with its own words.

#include <cstdint>
#include <string>

namespace harvel::platform::secrets {

struct KeychainError {
    enum class Kind : std::uint8_t { NoKeychain, Locked, Other };

    Kind kind = Kind::Other;
    std::string text;

    // "no keychain" unless a reason is known ("the keychain does not answer").
    static KeychainError no_keychain(std::string reason = "no keychain");
    static KeychainError locked();
    static KeychainError other(std::string text);

    const std::string& user_text() const { return text; }
    bool operator==(const KeychainError&) const = default;
};

}  // namespace harvel::platform::secrets
