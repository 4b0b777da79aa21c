#include "remote/wire/body_reader.h"

#include <functional>
#include <optional>
#include <set>
#include <span>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::remote {

namespace {

constexpr std::string_view body_form_fault = "Failed to parse the request body as JSON: ";
constexpr std::string_view body_content_fault = "Failed to deserialize the JSON body into the target type: ";
constexpr std::string_view query_fault = "Failed to deserialize query string: ";

bool is_token_char(char c) {
    static constexpr std::string_view specials = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           specials.find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!is_token_char(c)) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool ends_with_nocase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && engine::equals_ascii_nocase(text.substr(text.size() - end.size()), end);
}

// One query parameter the record knows: the value as a text, or the reason
// it does not fit.
using QuerySetter = std::function<std::optional<std::string>(std::string value)>;
struct QueryField {
    std::string_view name;
    QuerySetter set;
};

std::optional<std::string> read_query(std::string_view query, std::span<const QueryField> fields) {
    std::set<std::string_view> given;
    for (auto& [name, value] : engine::form_urlencoded_pairs(query)) {
        for (const QueryField& field : fields) {
            if (field.name != name) continue;
            if (!given.insert(field.name).second) return "duplicate field `" + name + "`";
            if (auto fault = field.set(std::move(value))) return fault;
        }
    }
    return std::nullopt;
}

std::optional<std::string> read_flag(bool& target, const std::string& value) {
    if (value == "true") {
        target = true;
    } else if (value == "false") {
        target = false;
    } else {
        return "provided string was not `true` or `false`";
    }
    return std::nullopt;
}

WireRefusal query_refusal(const std::string& fault) { return {400, std::string(query_fault) + fault}; }

}  // namespace

bool is_json_media_type(std::string_view content_type) {
    const std::string_view essence = trim_blanks(content_type.substr(0, content_type.find(';')));
    const std::size_t slash = essence.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view type = essence.substr(0, slash);
    const std::string_view subtype = essence.substr(slash + 1);
    if (!is_token(type) || !is_token(subtype) || !engine::equals_ascii_nocase(type, "application")) return false;
    return engine::equals_ascii_nocase(subtype, "json") || ends_with_nocase(subtype, "+json");
}

WireRefusal content_type_refusal() { return {415, "Expected request with `Content-Type: application/json`"}; }

WireRefusal body_refusal(const json::JsonReadError& error, std::string_view body) {
    const std::string place = json::describe(error, body);
    if (json::error_kind(error) == json::JsonErrorKind::Syntax) {
        return {400, std::string(body_form_fault) + place};
    }
    return {422, std::string(body_content_fault) + place};
}

WireRead<TextsQuery> read_texts_query(std::string_view query) {
    TextsQuery record;
    const QueryField fields[] = {{"lang", [&](std::string value) -> std::optional<std::string> {
                                      record.lang = std::move(value);
                                      return std::nullopt;
                                  }}};
    if (auto fault = read_query(query, fields)) return std::unexpected(query_refusal(*fault));
    return record;
}

WireRead<TorrentQuery> read_torrent_query(std::string_view query) {
    TorrentQuery record;
    const QueryField fields[] = {
        {"category", [&](std::string value) -> std::optional<std::string> {
             record.category = std::move(value);
             return std::nullopt;
         }},
        {"queue", [&](std::string value) -> std::optional<std::string> {
             record.queue = std::move(value);
             return std::nullopt;
         }},
        {"start", [&](std::string value) { return read_flag(record.start, value); }},
    };
    if (auto fault = read_query(query, fields)) return std::unexpected(query_refusal(*fault));
    return record;
}

}  // namespace harvel::remote
