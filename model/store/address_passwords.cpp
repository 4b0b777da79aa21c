// The rows' passwords go on the same save pass as the settings' secrets, so
// that the keychain's clean-up counts them as in use.

#include "model/store/address_passwords.h"

#include <algorithm>
#include <set>
#include <utility>

#include "i18n/percent_escapes.h"
#include "i18n/tr.h"
#include "model/secrets/settings_for_save.h"
#include "model/secrets/stored_secret.h"

namespace harvel::model::store {

namespace {

bool has_password(const Item& row) { return row.url.password() && !row.url.password()->empty(); }

}  // namespace

std::string address_password_name(std::uint64_t id) { return "download/" + std::to_string(id); }

std::expected<std::optional<std::vector<Item>>, std::string> rows_for_file(std::span<const Item> rows,
                                                                           platform::secrets::SavePass& pass) {
    if (std::ranges::none_of(rows, has_password)) return std::nullopt;
    std::vector<Item> copy(rows.begin(), rows.end());
    std::set<std::string> used;
    std::optional<std::string> refused;
    for (Item& row : copy) {
        if (!has_password(row)) continue;
        const std::string site = row.url.host();
        const std::string user = row.url.user().value_or(std::string());
        auto stored = secrets::keep_secret_in_keychain(
            used, pass, address_password_name(row.id), [&] { return secrets::login_label(site, user); },
            *row.url.password());
        if (stored) {
            row.address_password = std::move(*stored);
        } else if (!refused) {
            refused = std::move(stored.error());
        }
    }
    if (refused) return std::unexpected(std::move(*refused));
    return copy;
}

engine::Url address_with_login(const engine::Url& address, const std::optional<RowLogin>& login) {
    if (!login) return address;
    if (!login->password.empty()) return address.with_login(login->user, login->password);
    return address.password() ? address.without_password() : address;
}

void keep_own_login(Item& row) {
    if (row.own_login) {
        row.url = address_with_login(row.url, row.own_login);
    } else if (row.url.password()) {
        row.url = row.url.without_password();
    }
}

void restore_address_password(Item& row) {
    const std::optional<std::string> stored = std::exchange(row.address_password, std::nullopt);
    if (!stored) return;
    const std::string password = stored->empty() ? std::string() : secrets::resolve_secret(*stored);
    // Both are kept escaped as the address holds them: the login is put back
    // as typed, so that it is not escaped twice.
    const auto user = i18n::percent_decode_strict(row.url.user().value_or(std::string()));
    const auto typed = i18n::percent_decode_strict(password);
    if (!password.empty() && user && typed) {
        row.own_login = RowLogin{*user, *typed};
        keep_own_login(row);
        return;
    }
    if (row.status == Status::Complete) return;
    row.status = Status::Error;
    row.error = i18n::tr("the password of this address was not kept: add it again");
}

}  // namespace harvel::model::store
