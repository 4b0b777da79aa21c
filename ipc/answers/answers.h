#pragma once
// The records the running program's window side answers with, shared under
// these names by the command line, harvel-mcp, harvel-nmhost and the phone
// remote. Each is one compact JSON object whose keys stand in declaration
// order (answer_fields.h), so the four readers never disagree on a member.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ipc {

struct DownloadInfo {
    std::uint64_t id = 0;
    std::string file;
    std::string url;   // without its password for a paired device
    std::string path;  // empty for a paired device
    std::string status;
    std::optional<std::uint64_t> size;
    std::uint64_t downloaded = 0;
    std::uint64_t speed = 0;
    std::optional<std::string> added;
    std::string category;
    std::optional<std::string> error;  // only while the status is Error
    // While its archive is extracted, or after its last extraction failed:
    // "Extracting..." or the failure's sentence.
    std::optional<std::string> extraction;

    bool operator==(const DownloadInfo&) const = default;
};

struct QueueInfo {
    std::string name;
    bool running = false;
    std::vector<std::uint64_t> ids;

    bool operator==(const QueueInfo&) const = default;
};

struct CategoryInfo {
    std::string key;
    std::string name;

    bool operator==(const CategoryInfo&) const = default;
};

struct ListAnswer {
    std::vector<DownloadInfo> downloads;
    std::uint64_t speed = 0;
    std::vector<QueueInfo> queues;
    std::vector<CategoryInfo> categories;
    std::optional<std::uint64_t> free;  // none until a measurement has succeeded

    bool operator==(const ListAnswer&) const = default;
};

struct SkippedId {
    std::uint64_t id = 0;
    std::string why;

    bool operator==(const SkippedId&) const = default;
};

struct ActAnswer {
    std::vector<std::uint64_t> done;
    std::vector<SkippedId> skipped;

    bool operator==(const ActAnswer&) const = default;
};

struct ErrorAnswer {
    std::string error;                // for people, in English
    std::optional<std::string> code;  // for the errors programs act on

    bool operator==(const ErrorAnswer&) const = default;
};

inline constexpr std::uint32_t pairing_minutes = 10;

struct PairAnswer {
    std::string code;
    std::uint32_t minutes = pairing_minutes;
    std::vector<std::string> urls;
    std::string qr;

    bool operator==(const PairAnswer&) const = default;
};

struct ApiAnswer {
    bool api = false;

    bool operator==(const ApiAnswer&) const = default;
};

struct AddAnswer {
    std::optional<std::uint64_t> id;
    bool pending = false;

    bool operator==(const AddAnswer&) const = default;
};

struct VideoNotice {
    std::string text;
    std::string link;
    std::string url;

    bool operator==(const VideoNotice&) const = default;
};

struct VideoChoice {
    std::string label;
    std::string ext;
    std::optional<std::uint64_t> size;
    bool audio = false;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> fps;
    std::optional<std::uint32_t> kbps;
    bool original = false;
    std::optional<std::string> codec;
    std::optional<std::string> range;
    bool approx = false;  // never written without a size

    bool operator==(const VideoChoice&) const = default;
};

struct VideoLookupAnswer {
    std::string state;
    std::optional<std::string> token;
    std::optional<std::string> title;
    std::vector<VideoChoice> choices;
    std::optional<std::string> reason;
    std::optional<std::string> message;
    std::optional<VideoNotice> notice;

    static VideoLookupAnswer with_state(std::string state);
    static VideoLookupAnswer failed(std::string reason, std::optional<std::string> message = std::nullopt);
    static VideoLookupAnswer pending(std::string token);

    bool operator==(const VideoLookupAnswer&) const = default;
};

// The codes programs act on and the texts beside them.
namespace answer_code {
inline constexpr std::string_view api_off = "api-off";
inline constexpr std::string_view remote_off = "remote-off";
inline constexpr std::string_view unknown_queue = "unknown-queue";
inline constexpr std::string_view unknown_category = "unknown-category";
inline constexpr std::string_view unsupported = "unsupported";
inline constexpr std::string_view refused_torrent = "refused-torrent";
inline constexpr std::string_view not_saved = "not-saved";
}  // namespace answer_code

namespace answer_text {
inline constexpr std::string_view api_off = "the automation API is off (harvel-cli api on)";
inline constexpr std::string_view remote_off = "the remote control is off";
inline constexpr std::string_view remote_not_listening = "the remote control isn't listening (Options \u2192 Remote)";
inline constexpr std::string_view no_such_queue = "no such queue";
inline constexpr std::string_view no_such_category = "no such category";
inline constexpr std::string_view unsupported = "not an address Harvel downloads";
inline constexpr std::string_view no_torrents = "torrents are not available in this build yet";
}  // namespace answer_text

// The reasons of a skipped id.
namespace skip_reason {
inline constexpr std::string_view no_such_download = "no such download";
inline constexpr std::string_view not_running = "not running";
inline constexpr std::string_view already_running = "already running";
inline constexpr std::string_view complete = "complete";
inline constexpr std::string_view running = "running: pause it first";
inline constexpr std::string_view not_an_archive = "not a finished archive";
inline constexpr std::string_view extracting = "already extracting";
}  // namespace skip_reason

ErrorAnswer error_answer(std::string_view error, std::optional<std::string_view> code = std::nullopt);

// A text between double quotation marks with its quotation marks,
// backslashes and control characters escaped by a backslash, as the
// readers of these texts have always seen a quoted word.
std::string quoted_debug(std::string_view text);

// "no query or action was asked", or "unknown query \"…\"" with the one
// query there is.
std::string unknown_query_text(const std::optional<std::string>& query);
// "unknown action \"…\"", escaped as above.
std::string unknown_action_text(std::string_view action);

}  // namespace harvel::ipc
