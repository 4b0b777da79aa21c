#pragma once
// Whether the answer to a connection's ranged request delivers the asked
// range of the file being downloaded. An answer that fails says why, as the
// error the connection ends with; the verdict on range support that an
// answer gives is recorded for the whole download.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "engine/error.h"
#include "engine/http/response_head.h"

namespace harvel::engine {

struct DownloadContext;

struct AskedRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;               // inclusive
    std::optional<std::string> if_range;  // the If-Range value sent
};

enum class AnswerVerdict : std::uint8_t {
    Accept,
    // The whole file came again and is not the same file, unless its body
    // shows a web page: the caller looks at the first bytes.
    ChangedUnlessPage,
};

std::expected<AnswerVerdict, DownloadError> check_segment_answer(
    DownloadContext& context, const ResponseHead& head,
    std::optional<std::uint64_t> announced_length, const AskedRange& asked);

}  // namespace harvel::engine
