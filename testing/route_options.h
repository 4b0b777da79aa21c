#pragma once
// How the server answers requests for one path. The same knobs can be set
// per request through query keys (see README.md); those win over the route's.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/digest.h"
#include "testing/request_parser.h"

namespace harvel::testing {

// A stall of this length lasts until the client gives up (or the server stops).
inline constexpr std::chrono::milliseconds kUntilClientGivesUp = std::chrono::milliseconds::max();

enum class Framing : std::uint8_t {
    Length,   // Content-Length
    Chunked,  // Transfer-Encoding: chunked
    Close,    // no length: the body ends when the connection closes
};

enum class CutKind : std::uint8_t {
    Fin,    // clean close
    Reset,  // RST through SO_LINGER 0, after the bytes before it were delivered
};

struct Cut {
    std::uint64_t after = 0;  // body bytes sent before the cut
    CutKind kind = CutKind::Fin;
};

struct Stall {
    std::uint64_t after = 0;  // body bytes sent before the stall
    std::chrono::milliseconds duration = kUntilClientGivesUp;
};

enum class LocationForm : std::uint8_t {
    Relative,   // "name?..." against the request's path
    Path,       // "/dir/name?..."
    Absolute,   // "http://<Host of the request>/dir/name?..."
    OtherHost,  // absolute, with 127.0.0.1 and localhost swapped: a cross-host hop
};

// Every member has an initialiser so that designated initialisers such as
// RouteOptions{.etag = "\"x\""} stay quiet under -Wextra.

struct Redirect {
    int status = 302;
    int hops = 1;  // redirects before the content (or `target`) is reached
    // Where the last hop points: a path or an absolute URL; empty = the same path.
    std::string target{};
    LocationForm form = LocationForm::Path;
    bool loop = false;  // every answer redirects to the request's own target
};

struct Refresh {
    std::chrono::seconds delay{0};
    std::string url{};
};

struct DigestHeaders {
    std::optional<DigestAlgo> digest{};       // Digest: <ALG>=<base64>
    std::optional<DigestAlgo> repr_digest{};  // Repr-Digest: <alg>=:<base64>:
    bool content_md5 = false;                 // Content-MD5 of the body sent (the part for a 206)
    bool wrong = false;                       // every digest above deliberately wrong
};

enum class ChangeWhat : std::uint8_t { Validators, Content, Both };

// Every `every` requests to the path the route moves to its next version:
// validators get a new ETag and a later Last-Modified, content changes as
// Body::read describes.
struct ContentChange {
    std::uint64_t every = 1;
    ChangeWhat what = ChangeWhat::Both;
};

enum class Refusal : std::uint8_t { Forbidden, Unavailable, Reset };  // 403, 503, RST

// A request is refused when `max` connections accepted before its own are
// still open and were not refused themselves: the earliest `max` are served.
struct ConnectionLimit {
    std::size_t max = 1;
    Refusal refusal = Refusal::Unavailable;
    // How long a refusal waits before it is answered, as a busy server's
    // does: the served connections' data comes first.
    std::chrono::milliseconds delay{0};
};

enum class Echo : std::uint8_t { None, Head, Body };  // body = request head, or request body

// A server that answers ranges its own way, whatever the request says.
struct RangeFaults {
    // Every ranged answer gzips its bytes on the fly and says so in
    // Content-Encoding, while a whole answer stays plain.
    bool gzip = false;
    bool ignore_if_range = false;  // the range is served even when If-Range no longer holds
    // The 206 serves, and names in its Content-Range, the range `shift`
    // bytes later than the one asked (kept inside the content).
    std::uint64_t shift = 0;
    // The 206 names the range asked but sends `short_by` bytes fewer, its
    // Content-Length saying so.
    std::uint64_t short_by = 0;
};

struct RouteOptions {
    // What is sent
    bool ranges = true;  // false: Range is ignored, no Accept-Ranges
    Framing framing = Framing::Length;
    int status = 0;             // non-zero: answer this status with a short text body
    std::string retry_after{};  // Retry-After value, sent with any status
    std::optional<Redirect> redirect{};
    std::optional<Refresh> refresh{};       // Refresh header on the answer
    std::optional<Refresh> meta_refresh{};  // body replaced by an HTML page with a meta refresh
    Echo echo = Echo::None;
    RangeFaults range_faults{};
    bool gzip_whole = false;  // whole answers (200) gzipped on the fly, with Content-Encoding

    // Chosen headers (empty = not sent)
    std::string etag{};  // the header value as sent, quotes included
    std::optional<std::chrono::sys_seconds> last_modified{};
    std::string content_type{};
    std::string content_disposition{};
    DigestHeaders digests{};
    std::vector<Header> extra_headers{};
    bool date = false;  // a Date header with the time of the answer
    std::size_t long_header = 0;  // bytes of one extra header line (X-Padding)

    // Behaviour over time and connections
    std::optional<ContentChange> change{};
    std::optional<ConnectionLimit> limit{};

    // Transfer faults
    std::uint64_t rate = 0;  // bytes per second, 0 = unthrottled
    // Throttle only these connection indexes (all when empty); the others
    // get `rate_rest`.
    std::vector<std::size_t> rate_connections{};
    std::uint64_t rate_rest = 0;
    // Each request answered draws its rate from this list in turn, counted
    // over the whole server (every route with a pattern draws from one
    // count), starting at `rate_pattern_start`; it wins over the rates above.
    std::vector<std::uint64_t> rate_pattern{};
    std::uint64_t rate_pattern_start = 0;
    std::optional<Cut> cut{};
    std::optional<std::chrono::milliseconds> stall_head{};  // before the status line
    std::optional<Stall> stall_body{};
};

}  // namespace harvel::testing
