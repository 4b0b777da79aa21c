#pragma once
// The records the phone remote reads from its page and its files and the
// answers it writes itself, each with its field table: the strict reader
// refuses a key given twice and a whole number written with a fraction or
// an exponent, skips unknown keys, and takes an array of the fields in
// declared order in place of an object.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/container_sinks.h"
#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::remote {

// POST /api/add.
struct AddBody {
    std::string url;
    std::optional<std::string> category;
    std::optional<std::string> queue;
    bool start = false;
    bool operator==(const AddBody&) const = default;
};

// POST /api/act.
struct ActBody {
    std::string action;
    std::vector<std::uint64_t> ids;
    bool operator==(const ActBody&) const = default;
};

// POST /api/queue: both fields must be given.
struct QueueBody {
    std::string name;
    bool start = false;
    bool operator==(const QueueBody&) const = default;
};

// POST /api/pair.
struct PairBody {
    std::string code;
    std::string name;
    bool operator==(const PairBody&) const = default;
};

// The query of GET /api/texts.
struct TextsQuery {
    std::string lang;
    bool operator==(const TextsQuery&) const = default;
};

// The query of POST /api/torrent, whose body is the torrent file itself.
struct TorrentQuery {
    std::optional<std::string> category;
    std::optional<std::string> queue;
    bool start = false;
    bool operator==(const TorrentQuery&) const = default;
};

// One paired device in devices.json; only the digest of its token is kept.
struct Device {
    std::string id;
    std::string name;
    std::int64_t added = 0;
    std::int64_t seen = 0;
    std::string hash;
    bool operator==(const Device&) const = default;
};

// cert.json: the day number up to which the certificate is reused.
struct Made {
    std::int64_t until = 0;
    bool operator==(const Made&) const = default;
};

// The page's texts in one language; keys are written in byte order.
struct TextsAnswer {
    std::string lang;
    bool rtl = false;
    std::map<std::string, std::string> texts;
    bool operator==(const TextsAnswer&) const = default;
};

// Compact JSON of the answers the remote builds itself.
std::string texts_answer_json(const TextsAnswer& answer);
std::string paired_answer_json(const Device& device, const std::string& token);
std::string wrong_code_answer_json(std::uint8_t left);

// devices.json, an array of devices; none when any rule is broken anywhere.
std::optional<std::vector<Device>> read_devices_file(std::string_view text);
// devices.json in its indented layout ("[]" for none, no final newline).
std::expected<std::string, std::string> devices_file_text(const std::vector<Device>& devices);
// cert.json, compact.
std::string made_file_text(const Made& made);

}  // namespace harvel::remote

namespace harvel::json {

template <>
struct RecordFields<remote::AddBody> {
    using R = remote::AddBody;
    static constexpr std::string_view name = "AddBody";
    static constexpr std::tuple fields{required_field<&R::url>("url"), field<&R::category>("category"),
                                       field<&R::queue>("queue"), field<&R::start>("start")};
};

template <>
struct RecordFields<remote::ActBody> {
    using R = remote::ActBody;
    static constexpr std::string_view name = "ActBody";
    static constexpr std::tuple fields{required_field<&R::action>("action"), required_field<&R::ids>("ids")};
};

template <>
struct RecordFields<remote::QueueBody> {
    using R = remote::QueueBody;
    static constexpr std::string_view name = "QueueBody";
    static constexpr std::tuple fields{required_field<&R::name>("name"), required_field<&R::start>("start")};
};

template <>
struct RecordFields<remote::PairBody> {
    using R = remote::PairBody;
    static constexpr std::string_view name = "PairBody";
    static constexpr std::tuple fields{required_field<&R::code>("code"), field<&R::name>("name")};
};

template <>
struct RecordFields<remote::Device> {
    using R = remote::Device;
    static constexpr std::string_view name = "Device";
    static constexpr std::tuple fields{required_field<&R::id>("id"), required_field<&R::name>("name"),
                                       required_field<&R::added>("added"), required_field<&R::seen>("seen"),
                                       required_field<&R::hash>("hash")};
};

template <>
struct RecordFields<remote::Made> {
    using R = remote::Made;
    static constexpr std::string_view name = "Made";
    static constexpr std::tuple fields{required_field<&R::until>("until")};
};

template <>
struct RecordFields<remote::TextsAnswer> {
    using R = remote::TextsAnswer;
    static constexpr std::string_view name = "TextsAnswer";
    static constexpr std::tuple fields{field<&R::lang>("lang"), field<&R::rtl>("rtl"), field<&R::texts>("texts")};
};

}  // namespace harvel::json
