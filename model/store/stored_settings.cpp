// The settings member held as its text. Each "settings record:" note says
// what the record's own reader, writer and fields do in that place.

#include "model/store/stored_settings.h"

#include "json/record_reader.h"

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

// A record stands as an object or an array; anything else is refused.
class RecordShapeSink final : public json::ValueSink {
public:
    json::JsonRead<void> scalar(json::JsonNode& value) override {
        return std::unexpected(json::invalid_type(value, "struct Settings"));
    }
    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode&) override { return &contents_; }
    json::JsonRead<json::ElementSink*> open_array(const json::JsonNode&) override { return &contents_; }

private:
    DiscardSink contents_;
};

}  // namespace

// settings record: json::sink_for(target.record).
std::unique_ptr<json::ValueSink> settings_sink(StoredSettings&) { return std::make_unique<RecordShapeSink>(); }

// settings record: nothing; the sink has filled the record.
void settings_taken(StoredSettings& target, std::string_view value_text) { target.text = std::string(value_text); }

// settings record: write_settings(writer, settings.record).
void write_settings_value(json::CompactWriter& writer, const StoredSettings& settings) {
    if (settings.text) {
        writer.raw(*settings.text);
    } else {
        writer.begin_object();
        writer.end_object();
    }
}

// settings record: the record with its secrets through secrets::settings_for_save.
StoredSettings settings_for_file(const StoredSettings& settings) { return settings; }

// settings record: add_missing_browsers(record.browsers, default_browsers()) and
// ipc::upgrade_default_types(record.auto_types, default_auto_types).
void upgrade_stored_settings(StoredSettings&) {}

// settings record: a SiteLogin{host, user, password} appended to record.site_logins
// when no entry has this site and user.
void add_site_login(StoredSettings&, std::string_view, std::string_view, std::string_view) {}

}  // namespace harvel::model::store
