// The settings member between the list file and the settings record. The
// whole value is only checked for its shape while the list is followed; its
// fields are read from its text afterwards, which keeps a damaged field
// from costing the rest of the list.

#include "model/store/list_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ipc/file_type_lists.h"
#include "json/record_reader.h"
#include "model/secrets/settings_for_save.h"
#include "model/settings/default_texts.h"
#include "model/settings/fault_kind.h"
#include "model/store/browser_list.h"
#include "platform/keychain/keychain.h"

namespace harvel::model::store {

namespace {

// Takes any well-formed value and keeps nothing of it.
class DiscardSink final : public json::ValueSink, public json::MemberSink, public json::ElementSink {
public:
    json::JsonRead<void> scalar(json::JsonNode&) override { return {}; }
    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode&) override { return this; }
    json::JsonRead<json::ElementSink*> open_array(const json::JsonNode&) override { return this; }
    json::JsonRead<json::ValueSink*> member(const json::JsonMember&) override { return nullptr; }
    json::JsonRead<void> end_object(std::size_t) override { return {}; }
    json::JsonRead<json::ValueSink*> element(std::size_t) override { return this; }
    json::JsonRead<void> end_array(std::size_t) override { return {}; }
};

// A record stands as an object or an array; anything else is refused, in
// words that do not repeat the value.
class RecordShapeSink final : public json::ValueSink {
public:
    json::JsonRead<void> scalar(json::JsonNode& value) override {
        return std::unexpected(json::JsonReadError{i18n::tr("the settings are neither an object nor an array"), value.at});
    }
    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode&) override { return &contents_; }
    json::JsonRead<json::ElementSink*> open_array(const json::JsonNode&) override { return &contents_; }

private:
    DiscardSink contents_;
};

json::TextPlace in_file(json::TextPlace start, json::TextPlace in_value) {
    if (in_value.line == 1) return {start.line, start.column + in_value.column};
    return {start.line + in_value.line - 1, in_value.column};
}

std::string setting_name(const ReplacedSetting& replaced) {
    if (replaced.key.empty()) {
        return i18n::format_named(i18n::tr("surplus field {n}"),
                                  {{"n", i18n::format_integer(replaced.element.value_or(0))}});
    }
    if (!replaced.element) return replaced.key;
    return i18n::format_named(
        i18n::tr("element {n} of {key}"),
        {{"n", i18n::format_integer(*replaced.element)}, {"key", replaced.key}});
}

secrets::SettingsSecrets secrets_of(const Settings& settings) {
    secrets::SettingsSecrets out;
    out.proxy_pass = settings.proxy_pass;
    out.proxy_host = settings.proxy_host;
    out.proxy_port = settings.proxy_port;
    for (const DebridAccount& account : settings.debrid_accounts) {
        out.debrid_accounts.push_back(
            secrets::AccountSecret{account.id, static_cast<std::size_t>(account.service), account.user, account.secret});
    }
    out.site_logins = settings.site_logins;
    return out;
}

// Browsers of other systems that lists written by earlier versions name.
constexpr std::array<std::string_view, 3> other_systems_browser_names{"Apple Safari", "Internet Explorer",
                                                                      "Microsoft Edge Legacy"};

}  // namespace

std::unique_ptr<json::ValueSink> settings_shape_sink() { return std::make_unique<RecordShapeSink>(); }

json::TextPlace place_of(std::string_view file_text, std::string_view value_text) {
    return json::place_in(file_text, static_cast<std::size_t>(value_text.data() - file_text.data()));
}

void place_in_file(std::vector<ReplacedSetting>& replaced, json::TextPlace start) {
    for (ReplacedSetting& one : replaced) one.place = in_file(start, one.place);
}

std::string replaced_settings_text(const std::vector<ReplacedSetting>& replaced) {
    std::string text;
    for (const ReplacedSetting& one : replaced) {
        const std::string named = i18n::format_named(i18n::tr("{setting} ({kind} at {line}:{column})"),
                                                     {{"setting", setting_name(one)},
                                                      {"kind", fault_kind_text(one.kind)},
                                                      {"line", i18n::ui_digits(std::to_string(one.place.line))},
                                                      {"column", i18n::ui_digits(std::to_string(one.place.column))}});
        text = text.empty() ? named
                            : i18n::format_named(i18n::tr("{earlier}, {next}"), {{"earlier", text}, {"next", named}});
    }
    return text;
}

std::expected<Settings, std::string> settings_for_file(const Settings& settings) {
    platform::secrets::SavePass pass = platform::keychain::begin_save();
    return settings_for_file(settings, pass);
}

std::expected<Settings, std::string> settings_for_file(const Settings& settings, platform::secrets::SavePass& pass) {
    auto stored = secrets::settings_for_save(secrets_of(settings), pass);
    if (!stored) return std::unexpected(std::move(stored.error()));
    const secrets::SettingsSecrets& prepared = *stored;
    Settings out = settings;
    out.proxy_pass = prepared.proxy_pass;
    for (std::size_t at = 0; at < out.debrid_accounts.size(); ++at) {
        out.debrid_accounts[at].secret = prepared.debrid_accounts[at].secret;
    }
    out.site_logins = prepared.site_logins;
    return out;
}

void upgrade_loaded_settings(Settings& settings) {
    const std::vector<NamedFlag> known = default_browsers();
    add_missing_browsers(settings.browsers, known);
    drop_browsers(settings.browsers, other_systems_browser_names);
    if (auto today = ipc::upgrade_default_types(settings.auto_types, default_auto_types)) settings.auto_types = *today;
}

void add_site_login(Settings& settings, std::string_view host, std::string_view user, std::string_view password) {
    const bool known = std::ranges::any_of(settings.site_logins, [&](const SiteLogin& login) {
        return login.site == host && login.user == user;
    });
    if (!known) settings.site_logins.push_back(SiteLogin{std::string(host), std::string(user), std::string(password)});
}

}  // namespace harvel::model::store
