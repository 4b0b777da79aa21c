/*
 * Turns a secret's place into keychain names and back: the folder's path is hashed to a short id
 * that begins the account, and service and account make up the reference that parse_reference()
 * later splits. Entries and list files already written are found by these formats, so changing one
 * orphans them.
 */
#include "platform/keychain/keychain_names.h"

#include <cstdio>
#include <cstdlib>

#include "i18n/text_pieces.h"

namespace harvel::platform::secrets {

std::uint64_t fnv1a64(std::string_view bytes) {
    constexpr std::uint64_t offset_basis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t prime = 0x100000001b3ULL;
    std::uint64_t hash = offset_basis;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= prime;
    }
    return hash;
}

std::string service_name_from(const char* variable) {
    if (variable == nullptr) return std::string(default_service);
    const std::string_view value(variable);
    // parse_reference() ends the service at the first slash, so a service name that held one would
    // come back cut short.
    if (!value.starts_with(test_service_prefix) || value.find('/') != std::string_view::npos ||
        !i18n::is_utf8(value)) {
        return std::string(default_service);
    }
    return std::string(value);
}

std::string service_name() {
    static const std::string name = service_name_from(std::getenv("QRV_KEYCHAIN_SERVICE"));
    return name;
}

std::string folder_id(const std::filesystem::path& data_folder) {
    const std::uint64_t hash = fnv1a64(data_folder.native());
    // XORs the upper half into the lower: a hash of 0x0000000100000003 gives 1 ^ 3 = 2, hence the
    // id "00000002".
    const auto folded = static_cast<std::uint32_t>((hash >> 32) ^ (hash & 0xffffffffULL));
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", folded);
    return digits;
}

std::string KeychainKey::name() const {
    const std::size_t slash = account.find('/');
    return slash == std::string::npos ? account : account.substr(slash + 1);
}

std::string KeychainKey::reference() const {
    return std::string(reference_prefix) + service + "/" + account;
}

std::optional<KeychainKey> parse_reference(std::string_view text) {
    if (!text.starts_with(reference_prefix)) return std::nullopt;
    const std::string_view rest = text.substr(reference_prefix.size());
    const std::size_t slash = rest.find('/');
    // "keychain:Harvel/1a2b3c4d/proxy" gives the service "Harvel" and the account
    // "1a2b3c4d/proxy"; "keychain:Harvel/proxy" is refused, as its account has no slash.
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    const std::string_view account = rest.substr(slash + 1);
    if (account.find('/') == std::string_view::npos) return std::nullopt;
    return KeychainKey{std::string(rest.substr(0, slash)), std::string(account)};
}

}  // namespace harvel::platform::secrets
