#pragma once
// The settings member of the list file as the store carries it. Until the
// settings record joins the store, the value is kept as the JSON text it
// was read from (an object or an array, as a record stands) and written
// back as it stands; every place the record takes over is marked
// "settings record:" in stored_settings.cpp, and nothing else changes then.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/record_writer.h"
#include "json/value_sink.h"

namespace harvel::model::store {

struct StoredSettings {
    // None: the default settings, written as an empty object, which reads
    // back as the defaults.
    std::optional<std::string> text;

    bool operator==(const StoredSettings&) const = default;
};

// The sink the list file's "settings" value is read by. It refuses what the
// settings reader refuses as a whole; `taken` then gets the value's text.
std::unique_ptr<json::ValueSink> settings_sink(StoredSettings& target);
void settings_taken(StoredSettings& target, std::string_view value_text);

void write_settings_value(json::CompactWriter& writer, const StoredSettings& settings);

// The settings with every secret in the form the file may hold.
StoredSettings settings_for_file(const StoredSettings& settings);

// The loader's upgrades of stored settings: the browsers added since, and a
// former default list of automatic file types replaced by today's.
void upgrade_stored_settings(StoredSettings& settings);

// A login found in a row's stored address becomes the site's login unless
// the settings hold one for this host and user.
void add_site_login(StoredSettings& settings, std::string_view host, std::string_view user,
                    std::string_view password);

}  // namespace harvel::model::store
