#include "remote/wire/records.h"

namespace harvel::remote {

namespace {

// These records hold texts that came in as UTF-8 JSON or were made here,
// so the writer has nothing to refuse; an empty text stands for a fault
// that cannot happen, as for the channel's answers.
std::string written(const std::expected<std::string, std::string>& text) { return text ? *text : std::string(); }

}  // namespace

std::string texts_answer_json(const TextsAnswer& answer) { return written(json::write_record(answer)); }

std::string paired_answer_json(const Device& device, const std::string& token) {
    const std::map<std::string, std::string> answer{{"id", device.id}, {"name", device.name}, {"token", token}};
    std::string out;
    json::CompactWriter writer(out);
    json::write_value(writer, answer);
    return writer.fault() ? std::string() : out;
}

std::string wrong_code_answer_json(std::uint8_t left) {
    std::string out;
    json::CompactWriter writer(out);
    writer.begin_object();
    writer.key("code");
    writer.string("wrong-code");
    writer.key("error");
    writer.string("wrong code");
    writer.key("left");
    writer.number(static_cast<std::uint64_t>(left));
    writer.end_object();
    return out;
}

std::optional<std::vector<Device>> read_devices_file(std::string_view text) {
    std::vector<Device> devices;
    json::ListSink<Device> sink(devices);
    if (!json::read_json(text, sink)) return std::nullopt;
    return devices;
}

std::expected<std::string, std::string> devices_file_text(const std::vector<Device>& devices) {
    std::string out;
    json::IndentedWriter writer(out);
    json::write_value(writer, devices);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

std::string made_file_text(const Made& made) { return written(json::write_record(made)); }

}  // namespace harvel::remote
