// The record's defaults that are built rather than written down, its
// readers and writers over the key table, and its value for the merge,
// which is the parse of its own compact text so that the two forms cannot
// differ.

#include "model/settings/settings_form.h"

#include <array>
#include <string_view>

#include "json/value_replay.h"
#include "json/value_writer.h"

namespace harvel::model {
namespace {

// The browsers a Linux desktop runs, by the names the browser host gives them.
constexpr std::array<std::string_view, 9> linux_browser_names{
    "Brave Browser", "Floorp", "Google Chrome", "LibreWolf", "Microsoft Edge", "Mozilla Firefox", "Opera",
    "Waterfox",      "Zen Browser"};

}  // namespace

std::vector<NamedFlag> default_browsers() {
    std::vector<NamedFlag> browsers;
    browsers.reserve(linux_browser_names.size());
    for (std::string_view name : linux_browser_names) browsers.emplace_back(std::string(name), true);
    return browsers;
}

json::JsonRead<Settings> settings_from_text(std::string_view text) { return json::read_record<Settings>(text); }

json::JsonRead<Settings> settings_from_value(const nlohmann::ordered_json& value) {
    return json::read_record_value<Settings>(value);
}

void write_settings(json::CompactWriter& writer, const Settings& settings) {
    writer.begin_object();
    json::write_members(writer, settings);
    for (const CarriedMember& member : settings.carried) {
        writer.key(member.key);
        json::write_value(writer, member.value);
    }
    writer.end_object();
}

nlohmann::ordered_json Settings::to_value() const {
    std::string text;
    json::CompactWriter writer(text);
    write_settings(writer, *this);
    if (writer.fault()) return nullptr;
    return nlohmann::ordered_json::parse(text);
}

}  // namespace harvel::model
