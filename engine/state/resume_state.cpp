// Writing the record (passwords stripped, stray bytes replaced) and reading
// it back strictly, an older single validator moved into its new fields.

#include "engine/state/resume_state.h"

#include "i18n/text_pieces.h"

#include <fcntl.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "engine/state/address_text.h"
#include "engine/state/hash_json.h"
#include "engine/state/http_date.h"
#include "json/located_json.h"
#include "json/record_reader.h"

using namespace harvel::json;  // the stored records' JSON reader

namespace harvel::engine {

namespace {

using nlohmann::ordered_json;

// ---- Writing

ordered_json optional_text(const std::optional<std::string>& text) {
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

ordered_json validators_json(const Validators& validators) {
    return ordered_json{{"etag", optional_text(validators.etag)},
                        {"etag_host", optional_text(validators.etag_host)},
                        {"last_modified", optional_text(validators.last_modified)}};
}

ordered_json segments_json(const std::vector<SavedSegment>& segments) {
    ordered_json list = ordered_json::array();
    for (const SavedSegment& segment : segments) {
        list.push_back(ordered_json{
            {"start", segment.start}, {"cursor", segment.cursor}, {"end", segment.end}});
    }
    return list;
}

std::expected<std::string, i18n::IoError> sidecar_text(const ResumeState& state) {
    if (!i18n::is_utf8(state.dest.native())) {
        return std::unexpected(i18n::IoError{std::make_error_code(std::errc::illegal_byte_sequence),
                                             "path contains invalid UTF-8 characters"});
    }
    ordered_json record;
    record["version"] = state.version;
    // A sidecar is readable by anyone who can list the folder; a password
    // in the address must not land there.
    record["url"] = address_without_password(state.url);
    record["final_url"] = address_without_password(state.final_url);
    record["dest"] = state.dest.native();
    record["size"] = state.size;
    record["validators"] = validators_json(state.validators);
    record["segments"] = segments_json(state.segments);
    record["content_type"] = optional_text(state.content_type);
    record["checksum"] = state.checksum ? hash_to_json(*state.checksum) : ordered_json(nullptr);
    if (state.asked_as_qrv) record["asked_as_qrv"] = true;
    if (state.final_get) record["final_get"] = true;
    if (state.browser_like) record["browser_like"] = true;
    if (!state.content_coding.empty()) record["content_coding"] = state.content_coding;
    // Header texts may carry stray bytes; they are stored replaced rather
    // than failing the save.
    return record.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// ---- Reading

struct LoadedState {
    ResumeState state;
    std::optional<std::string> legacy_validator;
};

// The members' places in the record's field table; scoped, so that its
// names stay apart from the engine's own types (Url) wherever this file is
// compiled beside others.
enum class ResumeField : std::size_t {
    Version,
    Url,
    FinalUrl,
    Dest,
    Size,
    ValidatorsField,
    LegacyValidator,
    Segments,
    ContentType,
    Checksum,
    AskedAsQrv,
    FinalGet,
    BrowserLike,
    ContentCoding,
};

constexpr std::array<FieldRule, 14> resume_fields = {{
    {"version", true},
    {"url", true},
    {"final_url", true},
    {"dest", true},
    {"size", true},
    {"validators", false},
    {"validator", false},
    {"segments", true},
    {"content_type", false},
    {"checksum", false},
    {"asked_as_qrv", false},
    {"final_get", false},
    {"browser_like", false},
    {"content_coding", false},
}};

constexpr std::array<FieldRule, 3> validator_fields = {
    {{"etag", false}, {"etag_host", false}, {"last_modified", false}}};

constexpr std::array<FieldRule, 3> segment_fields = {
    {{"start", true}, {"cursor", true}, {"end", true}}};

JsonRead<std::string> read_address(const JsonNode& node) {
    auto text = read_string(node, "a string representing an URL");
    if (text && !is_absolute_address(*text)) {
        return std::unexpected(invalid_value(node, "an absolute URL"));
    }
    return text;
}

JsonRead<Validators> read_validators(const JsonNode& node) {
    Validators validators;
    std::array<std::optional<std::string>*, 3> members = {
        &validators.etag, &validators.etag_host, &validators.last_modified};
    auto read = read_struct(node, "Validators", validator_fields,
                            [&](std::size_t field, const JsonNode& value) {
                                return store(*members[field], read_optional_string(value));
                            });
    if (!read) return std::unexpected(std::move(read.error()));
    return validators;
}

JsonRead<SavedSegment> read_segment(const JsonNode& node) {
    SavedSegment segment;
    std::array<std::uint64_t*, 3> members = {&segment.start, &segment.cursor, &segment.end};
    auto read = read_struct(node, "SavedSegment", segment_fields,
                            [&](std::size_t field, const JsonNode& value) {
                                return store(*members[field], read_u64(value));
                            });
    if (!read) return std::unexpected(std::move(read.error()));
    return segment;
}

JsonRead<std::vector<SavedSegment>> read_segments(const JsonNode& node) {
    if (node.kind != JsonNode::Kind::Array) return std::unexpected(invalid_type(node, "a sequence"));
    std::vector<SavedSegment> segments;
    segments.reserve(node.items.size());
    for (const JsonNode& item : node.items) {
        auto segment = read_segment(item);
        if (!segment) return std::unexpected(std::move(segment.error()));
        segments.push_back(*segment);
    }
    return segments;
}

JsonRead<std::optional<Hash>> read_checksum(const JsonNode& node) {
    if (node.kind == JsonNode::Kind::Null) return std::optional<Hash>();
    auto hash = read_hash(node);
    if (!hash) return std::unexpected(std::move(hash.error()));
    return std::optional<Hash>(std::move(*hash));
}

JsonRead<void> read_resume_field(LoadedState& loaded, std::size_t field, const JsonNode& value) {
    ResumeState& state = loaded.state;
    switch (static_cast<ResumeField>(field)) {
        case ResumeField::Version: return store(state.version, read_u32(value));
        case ResumeField::Url: return store(state.url, read_address(value));
        case ResumeField::FinalUrl: return store(state.final_url, read_address(value));
        case ResumeField::Dest: return store(state.dest, read_string(value, "path string"));
        case ResumeField::Size: return store(state.size, read_u64(value));
        case ResumeField::ValidatorsField: return store(state.validators, read_validators(value));
        case ResumeField::LegacyValidator: return store(loaded.legacy_validator, read_optional_string(value));
        case ResumeField::Segments: return store(state.segments, read_segments(value));
        case ResumeField::ContentType: return store(state.content_type, read_optional_string(value));
        case ResumeField::Checksum: return store(state.checksum, read_checksum(value));
        case ResumeField::AskedAsQrv: return store(state.asked_as_qrv, read_bool(value));
        case ResumeField::FinalGet: return store(state.final_get, read_bool(value));
        case ResumeField::BrowserLike: return store(state.browser_like, read_bool(value));
        case ResumeField::ContentCoding: return store(state.content_coding, read_string(value));
        default: return {};
    }
}

JsonRead<LoadedState> read_resume_state(const JsonNode& root) {
    LoadedState loaded;
    auto read = read_struct(root, "ResumeState", resume_fields,
                            [&](std::size_t field, const JsonNode& value) {
                                return read_resume_field(loaded, field, value);
                            });
    if (!read) return std::unexpected(std::move(read.error()));
    return loaded;
}

// Earlier versions kept one validator text; it becomes the entity tag or
// the Last-Modified text, whichever it reads as, unless the record already
// has validators of its own.
void move_legacy_validator(LoadedState& loaded) {
    Validators& validators = loaded.state.validators;
    if (!loaded.legacy_validator || validators.etag || validators.etag_host ||
        validators.last_modified) {
        return;
    }
    const std::string& text = *loaded.legacy_validator;
    if (is_strong_etag(text)) {
        validators.etag = text;
        validators.etag_host = address_host(loaded.state.final_url);
    } else if (parse_http_date(text)) {
        validators.last_modified = text;
    }
}

std::expected<std::string, i18n::IoError> read_whole_file(const std::filesystem::path& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::unexpected(i18n::IoError::from_errno(errno));
    std::string bytes;
    char block[8192];
    for (;;) {
        const ssize_t got = ::read(file, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(file);
            return std::unexpected(i18n::IoError::from_errno(err));
        }
        if (got == 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(file);
    return bytes;
}

}  // namespace

std::expected<ResumeState, std::string> ResumeState::load(const std::filesystem::path& sidecar) {
    const std::string lead = i18n::display_path(sidecar) + ": ";
    auto bytes = read_whole_file(sidecar);
    if (!bytes) return std::unexpected(lead + bytes.error().text);
    auto tree = parse_located_json(*bytes);
    if (!tree) return std::unexpected(lead + describe(tree.error(), *bytes));
    auto loaded = read_resume_state(*tree);
    if (!loaded) return std::unexpected(lead + describe(loaded.error(), *bytes));
    move_legacy_validator(*loaded);
    if (loaded->state.version != 1) {
        return std::unexpected(lead + "unsupported version " + std::to_string(loaded->state.version));
    }
    // Older command lines stored the destination as typed, against a
    // working folder long gone; the file is always the one beside its
    // sidecar.
    std::filesystem::path& dest = loaded->state.dest;
    if (dest.is_relative()) {
        std::error_code unknown_folder;
        dest = std::filesystem::absolute(sidecar, unknown_folder).parent_path() / dest.filename();
    }
    return std::move(loaded->state);
}

std::expected<void, i18n::IoError> ResumeState::save(const std::filesystem::path& sidecar) const {
    auto text = sidecar_text(*this);
    if (!text) return std::unexpected(std::move(text.error()));
    return i18n::atomic_write(sidecar, *text);
}

std::expected<void, i18n::IoError> ResumeState::save_segments(
    const std::filesystem::path& sidecar, std::vector<SavedSegment> new_segments, int part_file) {
    if (::fdatasync(part_file) != 0) return std::unexpected(i18n::IoError::from_errno(errno));
    segments = std::move(new_segments);
    return save(sidecar);
}

std::uint64_t ResumeState::saved_bytes() const {
    std::uint64_t saved = 0;
    for (const SavedSegment& segment : segments) {
        if (segment.cursor > segment.start) saved += segment.cursor - segment.start;
    }
    return saved;
}

}  // namespace harvel::engine
