#include "model/secrets/settings_for_save.h"

#include <optional>
#include <cstdio>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/secrets/stored_secret.h"
#include "model/settings/debrid_account.h"
#include "platform/keychain/sign_in_log.h"
#include "platform/keychain/keychain.h"
#include "platform/keychain/keychain_names.h"

namespace harvel::model::secrets {

namespace {

constexpr std::string_view label_head = "Harvel: ";

// The sealed form. When sealing fails the save is refused, saying why:
// written without the secret, the file would lose it at the next start (or
// at a crash before the keychain's write lands).
std::expected<std::string, std::string> sealed_or_refused(std::string_view secret, std::string_view label) {
    auto sealed = sealed_form(secret);
    if (sealed) return std::move(*sealed);
    return std::unexpected(i18n::format_named(i18n::tr("the password of {what} can't be kept safely: {why}"),
                                              {{"what", std::string(label)}, {"why", sealed.error()}}));
}

// Keeps the first refusal of a pass; the pass goes on, so that every
// keychain write it implies is still queued.
std::string kept_or_noted(std::expected<std::string, std::string> stored, std::optional<std::string>& refused) {
    if (stored) return std::move(*stored);
    if (!refused) refused = std::move(stored.error());
    return {};
}

std::string with_user(std::string_view what, std::string_view user) {
    return std::string(label_head) + std::string(what) + " (" + std::string(user) + ")";
}

}  // namespace

std::uint64_t login_hash(std::string_view site, std::string_view user) {
    std::string bytes(site);
    bytes += '\n';
    bytes += user;
    return platform::secrets::fnv1a64(bytes);
}

std::string login_entry_name(std::string_view site, std::string_view user) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(login_hash(site, user)));
    return std::string("login/") + digits;
}

std::string proxy_label(std::string_view host, std::string_view port) {
    return std::string(label_head) + i18n::tr("proxy server") + " " + std::string(host) + ":" +
           std::string(port);
}

std::string account_label(std::size_t service, std::string_view user) {
    constexpr std::size_t kinds = json::ChoiceNames<ServiceKind>::names.size();
    const std::string_view name = service < kinds ? service_display_name(static_cast<ServiceKind>(service)) : "";
    return with_user(name, user);
}

std::string login_label(std::string_view site, std::string_view user) { return with_user(site, user); }

std::expected<std::string, std::string> keep_secret_in_keychain(std::set<std::string>& used_names,
                                                                platform::secrets::SavePass& pass,
                                                                std::string_view name,
                                                                const platform::secrets::LabelMaker& label,
                                                                std::string_view secret) {
    std::string chosen(name);
    for (unsigned suffix = 2; used_names.contains(chosen); ++suffix) {
        chosen = std::string(name) + "-" + std::to_string(suffix);
    }
    used_names.insert(chosen);
    if (auto stored = pass.store_secret(chosen, label, secret)) return std::move(*stored);
    if (secret.empty()) return std::string();
    std::string what = label();
    if (what.starts_with(label_head)) what.erase(0, label_head.size());
    return sealed_or_refused(secret, what);
}

std::expected<SettingsSecrets, std::string> settings_for_save(const SettingsSecrets& settings,
                                                              platform::secrets::SavePass& pass) {
    SettingsSecrets copy = settings;
    std::set<std::string> used;
    std::optional<std::string> refused;
    copy.proxy_pass = kept_or_noted(
        keep_secret_in_keychain(
            used, pass, "proxy", [&] { return proxy_label(settings.proxy_host, settings.proxy_port); },
            settings.proxy_pass),
        refused);
    for (AccountSecret& account : copy.debrid_accounts) {
        account.secret = kept_or_noted(keep_secret_in_keychain(
                                           used, pass, "debrid/" + std::to_string(account.id),
                                           [&] { return account_label(account.service, account.user); },
                                           account.secret),
                                       refused);
    }
    for (SiteLogin& login : copy.site_logins) {
        login.password = kept_or_noted(keep_secret_in_keychain(
                                           used, pass, login_entry_name(login.site, login.user),
                                           [&] { return login_label(login.site, login.user); }, login.password),
                                       refused);
    }
    pass.note_saved_names();
    if (refused) return std::unexpected(std::move(*refused));
    return copy;
}

std::expected<SettingsSecrets, std::string> settings_for_save(const SettingsSecrets& settings) {
    platform::secrets::SavePass pass = platform::keychain::begin_save();
    return settings_for_save(settings, pass);
}

}  // namespace harvel::model::secrets
