#pragma once
// The settings member of the list file: read field by field so that a value
// damaged by hand costs only itself (its place told in the whole file's
// lines), prepared for writing with every secret in its stored form, and
// brought up to date after loading (browsers learnt since, a former default
// list of automatic file types, a login found in a row's address).

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/located_json.h"
#include "json/value_sink.h"
#include "model/settings/settings.h"
#include "platform/keychain/keychain_store.h"
#include "model/settings/tolerant_settings.h"

namespace harvel::model::store {

// Follows the "settings" value and refuses it only when it is neither an
// object nor an array; the fields are read afterwards from its text.
std::unique_ptr<json::ValueSink> settings_shape_sink();

// Where a value inside `file_text` begins, as a person counts it.
json::TextPlace place_of(std::string_view file_text, std::string_view value_text);

// The replaced fields' places, counted in the value's own text, counted
// instead in the file where the value begins at `start`.
void place_in_file(std::vector<ReplacedSetting>& replaced, json::TextPlace start);

// A person's words for the replaced fields: keys, kinds and places, never
// a value, since a value may be a password.
std::string replaced_settings_text(const std::vector<ReplacedSetting>& replaced);

// A copy whose secrets are what the file may hold, their keychain writes
// queued; the second form on a save pass the caller began, which it ends.
// Why a secret has no form the file may hold, when one has none.
std::expected<Settings, std::string> settings_for_file(const Settings& settings);
std::expected<Settings, std::string> settings_for_file(const Settings& settings, platform::secrets::SavePass& pass);

// The loader's upgrades: browsers added since, switched on, and a former
// default list of automatic file types replaced by today's.
void upgrade_loaded_settings(Settings& settings);

// A login found in a row's stored address becomes the site's login unless
// the settings hold one for this host and user.
void add_site_login(Settings& settings, std::string_view host, std::string_view user, std::string_view password);

}  // namespace harvel::model::store
