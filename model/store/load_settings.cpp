// Only the "settings" member of each file is read; the rest is followed as
// JSON and dropped. A field that does not read takes its default. The
// settings stand after the rows: the rows' array is passed over by the
// scan that finds the rows' spans, and only the text around it is parsed.

#include "json/isolated_value.h"
#include "model/store/detail/item_spans.h"
#include "model/store/detail/mapped_text.h"
#include "model/store/list_paths.h"
#include "model/store/list_settings.h"
#include "model/store/store.h"

namespace harvel::model::store {

namespace fs = std::filesystem;

namespace {

class SettingsOnlySink final : public json::ValueSink, public json::MemberSink {
public:
    explicit SettingsOnlySink(std::string_view text) : value_(text), inner_(settings_shape_sink()) {}

    Settings settings;
    bool refused = false;

    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode&) override { return this; }
    json::JsonRead<void> scalar(json::JsonNode& value) override {
        return std::unexpected(json::invalid_type(value, "struct ListFile"));
    }
    json::JsonRead<json::ValueSink*> member(const json::JsonMember& key) override {
        if (key.key != "settings") return nullptr;
        value_.start(*inner_, key.key_end, [this](json::IsolatedValue& value) {
            auto read = value.fault() ? std::nullopt : read_fields(value.text());
            if (read) {
                settings = std::move(*read);
            } else {
                refused = true;
            }
        });
        return &value_;
    }
    json::JsonRead<void> end_object(std::size_t) override { return {}; }

private:
    static std::optional<Settings> read_fields(std::string_view text) {
        auto read = settings_from_text_tolerant(text, Settings::defaults());
        if (!read) return std::nullopt;
        return std::move(read->settings);
    }

    json::IsolatedValue value_;
    std::unique_ptr<json::ValueSink> inner_;
};

std::optional<Settings> settings_in_text(std::string_view text) {
    SettingsOnlySink sink(text);
    if (!json::read_json(text, sink) || sink.refused) return std::nullopt;
    return std::move(sink.settings);
}

// The file is mapped, not copied (the crash monitor reads it at every
// start); its rows are left out unread where the scan finds them. Past the
// first row, the rows' end of a file the writer laid out is looked for from
// the file's end, and the rows between are not even scanned; another
// layout is scanned through.
constexpr std::size_t settings_scan_rows = 1;

std::optional<Settings> settings_of(const fs::path& path) {
    auto bytes = detail::map_whole_file(path);
    if (!bytes) return std::nullopt;
    const std::string_view text = without_byte_order_mark(bytes->text());
    const auto spans = detail::item_spans(text, settings_scan_rows);
    if (!spans) return settings_in_text(text);
    std::string around;
    around.reserve(text.size() - (spans->close - spans->open) + 1);
    around.append(text.substr(0, spans->open + 1)).append(text.substr(spans->close));
    return settings_in_text(around);
}

}  // namespace

std::optional<Settings> load_settings() {
    auto path = list_path();
    if (!path) return std::nullopt;
    return load_settings_from(*path);
}

std::optional<Settings> load_settings_from(const fs::path& path) {
    for (const fs::path& file : {path, last_backup_path(path), backup_path(path, 1), backup_path(path, 2)}) {
        if (auto settings = settings_of(file)) return settings;
    }
    return std::nullopt;
}

}  // namespace harvel::model::store
