#pragma once
// Request bodies and query strings read into the wire records. A refusal
// carries the status and the plain text the page gets: 415 for a body that
// is not JSON by its content type, 400 for a fault of form, 422 for JSON
// whose content does not fit the record, 400 for a query that does not.

#include <expected>
#include <string>
#include <string_view>

#include "json/located_json.h"
#include "json/record_sink.h"
#include "remote/wire/records.h"

namespace harvel::remote {

struct WireRefusal {
    int status = 400;
    std::string text;
    bool operator==(const WireRefusal&) const = default;
};

template <class T>
using WireRead = std::expected<T, WireRefusal>;

// application/json or application/*+json, with any parameters.
bool is_json_media_type(std::string_view content_type);

// The refusal for a body the strict reader turned down.
WireRefusal body_refusal(const json::JsonReadError& error, std::string_view body);
WireRefusal content_type_refusal();

template <class Record>
WireRead<Record> read_body(std::string_view content_type, std::string_view body) {
    if (!is_json_media_type(content_type)) return std::unexpected(content_type_refusal());
    auto record = json::read_record<Record>(body, json::SkippedNesting::Unlimited);
    if (!record) return std::unexpected(body_refusal(record.error(), body));
    return std::move(*record);
}

// A missing query string is an empty one.
WireRead<TextsQuery> read_texts_query(std::string_view query);
WireRead<TorrentQuery> read_torrent_query(std::string_view query);

}  // namespace harvel::remote
