#pragma once
// Before every save of the list file the settings' secrets are handed to
// the keychain store and replaced by what the file may hold: a "keychain:"
// reference once the keychain holds the very secret, else the sealed form,
// and never the secret in the clear. The settings record gives its three
// kinds of secret (the proxy password, each premium-link account's secret,
// each site login's password) through `SettingsSecrets`.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keychain/keychain_store.h"

namespace harvel::model::secrets {

struct AccountSecret {
    std::uint64_t id = 0;
    std::size_t service = 0;  // a ServiceKind's number
    std::string user;
    std::string secret;

    bool operator==(const AccountSecret&) const = default;
};

struct SiteLogin {
    std::string site;
    std::string user;
    std::string password;

    bool operator==(const SiteLogin&) const = default;
};

struct SettingsSecrets {
    std::string proxy_pass;
    std::string proxy_host;  // as held, for the label only
    std::string proxy_port;
    std::vector<AccountSecret> debrid_accounts;
    std::vector<SiteLogin> site_logins;

    bool operator==(const SettingsSecrets&) const = default;
};

// 64-bit FNV-1a over the site, a line feed and the user.
std::uint64_t login_hash(std::string_view site, std::string_view user);
// "login/" and the hash in 16 lower-case hex digits.
std::string login_entry_name(std::string_view site, std::string_view user);

std::string proxy_label(std::string_view host, std::string_view port);
std::string account_label(std::size_t service, std::string_view user);
std::string login_label(std::string_view site, std::string_view user);

// One step of the preparation: the first free name among `name`, `name-2`,
// `name-3`, …, then the stored form of the secret under it. A secret the
// keychain does not hold yet and that can't be sealed has no form the file
// may hold: the answer is why, and the file must not be written, since an
// empty secret there would lose it at the next start.
std::expected<std::string, std::string> keep_secret_in_keychain(std::set<std::string>& used_names, platform::secrets::SavePass& pass,
                                    std::string_view name, const platform::secrets::LabelMaker& label,
                                    std::string_view secret);

// A copy with every secret in its stored form, on the process's keychain
// store; the writes this implies are queued there, also when a secret has
// no stored form (then the answer is why, from the first such secret).
std::expected<SettingsSecrets, std::string> settings_for_save(const SettingsSecrets& settings);
std::expected<SettingsSecrets, std::string> settings_for_save(const SettingsSecrets& settings,
                                                              platform::secrets::SavePass& pass);

}  // namespace harvel::model::secrets
