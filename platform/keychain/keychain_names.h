#pragma once
// How the program's secrets are named in the keychain. An entry's account
// is the data folder's id, "/" and the secret's name ("1a2b3c4d/proxy"), so
// two data folders never share entries; the list file refers to an entry
// as "keychain:" followed by the service, "/" and the account.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform::secrets {

inline constexpr std::string_view reference_prefix = "keychain:";
inline constexpr std::string_view default_service = "Harvel";
// Tests name a service of their own, which the clean-up then keeps apart.
inline constexpr std::string_view test_service_prefix = "QRV-test-";

// 64-bit FNV-1a over the bytes.
std::uint64_t fnv1a64(std::string_view bytes);

// "Harvel", or QRV_KEYCHAIN_SERVICE (read once) when it is UTF-8, begins
// with "QRV-test-" and holds no "/".
std::string service_name();
std::string service_name_from(const char* variable);

// Eight lower-case hex digits: the FNV-1a hash of the folder's path, folded
// to 32 bits. The path is taken byte for byte: Linux folder names differ by
// letter case, and two folders sharing an id would remove each other's
// entries.
std::string folder_id(const std::filesystem::path& data_folder);

struct KeychainKey {
    std::string service;
    std::string account;

    // The part of the account after its first "/", as log lines name it.
    std::string name() const;
    // "keychain:" + service + "/" + account.
    std::string reference() const;
    auto operator<=>(const KeychainKey&) const = default;
};

// A reference taken apart: a non-empty service before the first "/", and
// an account that itself holds a "/".
std::optional<KeychainKey> parse_reference(std::string_view text);

}  // namespace harvel::platform::secrets
