#pragma once
// An account's credential, the text its secret holds once resolved: a
// token, an OAuth client with its refresh token, or a user name and
// password, told apart by the member "kind", which may stand anywhere when
// read and comes first when written. The text is read only when the
// account is used, so a secret that holds no credential never fails the
// settings.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "json/record_sink.h"
#include "json/tagged_choice_sink.h"
#include "model/settings/debrid_account.h"

namespace harvel::model {

struct TokenCredential {
    std::string token;
    bool operator==(const TokenCredential&) const = default;
};

struct OauthCredential {
    std::string client_id;
    std::string client_secret;
    std::string refresh_token;
    bool operator==(const OauthCredential&) const = default;
};

struct LoginCredential {
    std::string user;
    std::string password;
    bool operator==(const LoginCredential&) const = default;
};

using Credential = std::variant<TokenCredential, OauthCredential, LoginCredential>;

// Compact: {"kind":"token","token":"…"}, "kind" first, no white space.
std::string credential_text(const Credential& credential);

json::JsonRead<Credential> read_credential(std::string_view text);

struct AccountCredential {
    Credential credential;
    std::uint64_t id = 0;
    ServiceKind service = ServiceKind::RealDebrid;
};

// The account's secret read as one credential; nothing when it reads as
// none (the reason is of no use to anyone).
std::optional<AccountCredential> credential_from_account(const DebridAccount& account);

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::TokenCredential> {
    static constexpr std::string_view name = "Token";
    static constexpr std::tuple fields{required_field<&model::TokenCredential::token>("token")};
};

template <>
struct RecordFields<model::OauthCredential> {
    using R = model::OauthCredential;
    static constexpr std::string_view name = "Oauth";
    static constexpr std::tuple fields{required_field<&R::client_id>("client_id"),
                                       required_field<&R::client_secret>("client_secret"),
                                       required_field<&R::refresh_token>("refresh_token")};
};

template <>
struct RecordFields<model::LoginCredential> {
    using R = model::LoginCredential;
    static constexpr std::string_view name = "Login";
    static constexpr std::tuple fields{required_field<&R::user>("user"), required_field<&R::password>("password")};
};

template <>
struct TaggedChoice<model::Credential> {
    static constexpr std::string_view name = "Credential";
    static constexpr std::string_view tag = "kind";
    static constexpr std::array<std::string_view, 3> names{"token", "oauth", "login"};
    static std::unique_ptr<RecordSinkBase> alternative(model::Credential& credential, std::size_t index);
};

}  // namespace harvel::json
