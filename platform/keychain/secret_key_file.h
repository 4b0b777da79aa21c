#pragma once
// The user's own key for secrets that no keychain holds, kept outside the
// data folder (in the user's configuration folder) so that a copied list
// file or backup reveals nothing. It is made once, and a key file that
// another user could have written or can read is never used.

#include <array>
#include <expected>
#include <filesystem>
#include <string>

namespace harvel::platform::secrets {

inline constexpr std::size_t secret_key_size = 32;  // AES-256
using SecretKey = std::array<unsigned char, secret_key_size>;

class SecretKeyFile {
public:
    explicit SecretKeyFile(std::filesystem::path path) : path_(std::move(path)) {}
    // ${XDG_CONFIG_HOME:-$HOME/.config}/harvel/secret.key
    static std::expected<SecretKeyFile, std::string> of_user();

    const std::filesystem::path& path() const { return path_; }

    // The key, when the file is a regular file of this user, readable by
    // nobody else, of exactly the key's size; else why not.
    std::expected<SecretKey, std::string> load() const;
    // As load(), first making the key when there is no file. Of two
    // processes that make one at once, both use the key that was put in
    // place first.
    std::expected<SecretKey, std::string> load_or_create() const;

private:
    std::expected<void, std::string> create() const;

    std::filesystem::path path_;
};

}  // namespace harvel::platform::secrets
