// One setter per key in a table, values percent-decoded and checked, and
// refresh_delay applied last, to whichever refresh the query set.

#include "testing/query_options.h"

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "testing/detail/text.h"

namespace harvel::testing {

namespace {

using detail::parse_uint;

// The bound is checked before the cast, so a number too large for T is refused instead of wrapped:
// 300 for an eight-bit T fails and does not become 44. `out` keeps its value on failure.
template <typename T>
bool set_number(const std::string& value, T& out) {
    auto n = parse_uint(value);
    if (!n || *n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(*n);
    return true;
}

// A comma-separated list of numbers.
template <typename T>
bool set_numbers(const std::string& value, std::vector<T>& out) {
    // A repeated key replaces the earlier list instead of adding to it.
    out.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = value.find(',', at);
        T number{};
        // "100,0,50" is cut at 0, 4 and 6. For the last number `comma` is npos, and the huge
        // length left by the subtraction is clipped by substr to the end of the text. One bad
        // number fails the list, with those before it already in `out`.
        if (!set_number(value.substr(at, comma - at), number)) return false;
        out.push_back(number);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// Strict on purpose of the two spellings: "true" or "yes" is an error, not a silent false.
bool set_flag(const std::string& value, bool& out) {
    if (value != "0" && value != "1") return false;
    out = value == "1";
    return true;
}

// Plain numbers are milliseconds, so "1500" is a second and a half. They are read as 32 bits,
// which caps a finite wait at about 49 days; "forever" is the one word accepted.
bool set_duration(const std::string& value, std::chrono::milliseconds& out) {
    if (value == "forever") {
        out = kUntilClientGivesUp;
        return true;
    }
    std::uint32_t ms = 0;
    if (!set_number(value, ms)) return false;
    out = std::chrono::milliseconds(ms);
    return true;
}

// Matches the exact spelling, case included, and leaves `out` alone when no name fits. N comes
// from the table, so adding a choice means only a new entry and the new array size.
template <typename E, std::size_t N>
bool set_choice(const std::string& value,
                const std::array<std::pair<std::string_view, E>, N>& names, E& out) {
    for (const auto& [name, choice] : names) {
        if (value == name) {
            out = choice;
            return true;
        }
    }
    return false;
}

// Creates the group of options on first use and returns the same one afterwards. Keys of one group
// can therefore come in any order: "cut=100&cut_with=rst" and the reverse fill the same cut. It
// also means that a single key switches its group on, with the defaults for the other fields.
template <typename T>
T& make(std::optional<T>& slot) {
    if (!slot) slot.emplace();
    return *slot;
}

// "sha" and "sha-1" are two spellings of one algorithm. The slot is filled before the name is
// looked up, so after a false return it holds a default; apply_query then reports the error.
bool set_algo(const std::string& value, std::optional<DigestAlgo>& out) {
    static constexpr std::array<std::pair<std::string_view, DigestAlgo>, 5> names{{
        {"md5", DigestAlgo::Md5},
        {"sha", DigestAlgo::Sha1},
        {"sha-1", DigestAlgo::Sha1},
        {"sha-256", DigestAlgo::Sha256},
        {"sha-512", DigestAlgo::Sha512},
    }};
    return set_choice(value, names, make(out));
}

// Counts whole seconds from the Unix epoch: 0 is the start of 1970, 86400 one day later.
bool set_seconds(const std::string& value, std::optional<std::chrono::sys_seconds>& out) {
    std::int64_t seconds = 0;
    if (!set_number(value, seconds)) return false;
    out = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    return true;
}

bool set_header(const std::string& value, std::vector<Header>& out) {
    // Splits at the first colon, so "X-A: b:c" gives the name "X-A" and the value "b:c". A colon
    // at 0 would mean an empty name and is refused.
    auto colon = value.find(':');
    if (colon == 0 || colon == std::string::npos) return false;
    // Appends, so the key may be repeated to send several headers. The trimmed text is copied
    // within this expression because the substring it comes from is a temporary.
    out.push_back({value.substr(0, colon), std::string(detail::trim(value.substr(colon + 1)))});
    return true;
}

using Setter = bool (*)(const std::string& value, RouteOptions& o);

// The setters are plain function pointers, which lambdas without captures convert to; that is what
// lets the table be constexpr. A setter returns false for a bad value and leaves the error message
// to apply_query.
struct Key {
    std::string_view name;
    Setter set;
};

// These tables hold the words a query may use for each enum. A new enum value cannot be reached
// from a URL until it has an entry here.
constexpr std::array<std::pair<std::string_view, Framing>, 3> kFramings{
    {{"length", Framing::Length}, {"chunked", Framing::Chunked}, {"close", Framing::Close}}};
constexpr std::array<std::pair<std::string_view, LocationForm>, 4> kForms{
    {{"relative", LocationForm::Relative},
     {"path", LocationForm::Path},
     {"absolute", LocationForm::Absolute},
     {"other_host", LocationForm::OtherHost}}};
constexpr std::array<std::pair<std::string_view, ChangeWhat>, 3> kChanges{
    {{"validators", ChangeWhat::Validators},
     {"content", ChangeWhat::Content},
     {"both", ChangeWhat::Both}}};
// The codes here are words to match, not numbers: "500" is refused because it has no entry.
constexpr std::array<std::pair<std::string_view, Refusal>, 3> kRefusals{
    {{"403", Refusal::Forbidden}, {"503", Refusal::Unavailable}, {"reset", Refusal::Reset}}};
constexpr std::array<std::pair<std::string_view, CutKind>, 2> kCutKinds{
    {{"fin", CutKind::Fin}, {"rst", CutKind::Reset}}};
constexpr std::array<std::pair<std::string_view, Echo>, 2> kEchoes{
    {{"head", Echo::Head}, {"body", Echo::Body}}};

// refresh_delay is not here: it applies to whichever refresh the query sets,
// so it is read after the others.
constexpr Key kKeys[] = {
    {"ranges", [](const std::string& v, RouteOptions& o) { return set_flag(v, o.ranges); }},
    {"framing",
     [](const std::string& v, RouteOptions& o) { return set_choice(v, kFramings, o.framing); }},
    {"status", [](const std::string& v, RouteOptions& o) { return set_number(v, o.status); }},
    {"retry_after",
     [](const std::string& v, RouteOptions& o) {
         // Kept as text and not parsed, so a date or a malformed value can be sent as well as a
         // number; only an empty one is refused.
         o.retry_after = v;
         return !v.empty();
     }},
    {"redirect",
     [](const std::string& v, RouteOptions& o) { return set_number(v, make(o.redirect).hops); }},
    {"redirect_status",
     [](const std::string& v, RouteOptions& o) { return set_number(v, make(o.redirect).status); }},
    {"redirect_to",
     [](const std::string& v, RouteOptions& o) {
         // Any text is accepted, the empty one included.
         make(o.redirect).target = v;
         return true;
     }},
    {"redirect_loop",
     [](const std::string& v, RouteOptions& o) { return set_flag(v, make(o.redirect).loop); }},
    {"location", [](const std::string& v,
                    RouteOptions& o) { return set_choice(v, kForms, make(o.redirect).form); }},
    {"refresh",
     [](const std::string& v, RouteOptions& o) {
         // Setting the address is what creates the refresh; refresh_delay alone does not.
         make(o.refresh).url = v;
         return true;
     }},
    {"meta_refresh",
     [](const std::string& v, RouteOptions& o) {
         make(o.meta_refresh).url = v;
         return true;
     }},
    {"echo", [](const std::string& v, RouteOptions& o) { return set_choice(v, kEchoes, o.echo); }},
    {"range_encoding",
     [](const std::string& v, RouteOptions& o) {
         // "identity" is accepted so that a query can turn off gzip set in the route's own
         // options. Another word also clears the flag, but the false return makes the request's
         // query an error.
         o.range_faults.gzip = v == "gzip";
         return v == "gzip" || v == "identity";
     }},
    {"whole_encoding",
     [](const std::string& v, RouteOptions& o) {
         o.gzip_whole = v == "gzip";
         return v == "gzip" || v == "identity";
     }},
    {"range_shift", [](const std::string& v, RouteOptions& o) { return set_number(v, o.range_faults.shift); }},
    {"range_short", [](const std::string& v, RouteOptions& o) { return set_number(v, o.range_faults.short_by); }},
    {"if_range",
     [](const std::string& v, RouteOptions& o) {
         // "hold" likewise restores the normal handling over a route that ignores the condition.
         o.range_faults.ignore_if_range = v == "ignore";
         return v == "ignore" || v == "hold";
     }},
    {"etag",
     [](const std::string& v, RouteOptions& o) {
         o.etag = v;
         return true;
     }},
    {"last_modified",
     [](const std::string& v, RouteOptions& o) { return set_seconds(v, o.last_modified); }},
    {"content_type",
     [](const std::string& v, RouteOptions& o) {
         o.content_type = v;
         return true;
     }},
    {"content_disposition",
     [](const std::string& v, RouteOptions& o) {
         o.content_disposition = v;
         return true;
     }},
    {"header",
     [](const std::string& v, RouteOptions& o) { return set_header(v, o.extra_headers); }},
    {"date", [](const std::string& v, RouteOptions& o) { return set_flag(v, o.date); }},
    {"long_header",
     [](const std::string& v, RouteOptions& o) { return set_number(v, o.long_header); }},
    {"digest", [](const std::string& v, RouteOptions& o) { return set_algo(v, o.digests.digest); }},
    {"repr_digest",
     [](const std::string& v, RouteOptions& o) { return set_algo(v, o.digests.repr_digest); }},
    {"content_md5",
     [](const std::string& v, RouteOptions& o) { return set_flag(v, o.digests.content_md5); }},
    {"wrong_digest",
     [](const std::string& v, RouteOptions& o) { return set_flag(v, o.digests.wrong); }},
    {"change_every",
     [](const std::string& v, RouteOptions& o) {
         // The left side creates the change before the right side reads through it, so the order
         // of the two tests matters. Zero parses as a number but is refused here.
         return set_number(v, make(o.change).every) && o.change->every > 0;
     }},
    {"change", [](const std::string& v,
                  RouteOptions& o) { return set_choice(v, kChanges, make(o.change).what); }},
    {"max_conns",
     [](const std::string& v, RouteOptions& o) { return set_number(v, make(o.limit).max); }},
    {"refuse", [](const std::string& v,
                  RouteOptions& o) { return set_choice(v, kRefusals, make(o.limit).refusal); }},
    {"refuse_delay",
     [](const std::string& v, RouteOptions& o) { return set_duration(v, make(o.limit).delay); }},
    {"rate", [](const std::string& v, RouteOptions& o) { return set_number(v, o.rate); }},
    {"rate_conn", [](const std::string& v, RouteOptions& o) { return set_numbers(v, o.rate_connections); }},
    {"rate_rest", [](const std::string& v, RouteOptions& o) { return set_number(v, o.rate_rest); }},
    {"rate_pattern",
     [](const std::string& v, RouteOptions& o) { return set_numbers(v, o.rate_pattern); }},
    {"rate_pattern_start",
     [](const std::string& v, RouteOptions& o) { return set_number(v, o.rate_pattern_start); }},
    {"cut", [](const std::string& v, RouteOptions& o) { return set_number(v, make(o.cut).after); }},
    {"cut_with", [](const std::string& v,
                    RouteOptions& o) { return set_choice(v, kCutKinds, make(o.cut).kind); }},
    {"stall_head",
     [](const std::string& v, RouteOptions& o) { return set_duration(v, make(o.stall_head)); }},
    {"stall_at",
     [](const std::string& v, RouteOptions& o) { return set_number(v, make(o.stall_body).after); }},
    {"stall", [](const std::string& v,
                 RouteOptions& o) { return set_duration(v, make(o.stall_body).duration); }},
};

// Names the key only; the value is not repeated in the message.
std::expected<void, std::string> bad_value(std::string_view key) {
    return std::unexpected("bad value for query key " + std::string(key));
}

}  // namespace

// Works through the pairs from left to right, writing straight into `options`. A later key
// overrides an earlier one of the same name, except where its setter appends, as "header" does. On
// an error the pairs before the bad one have already been applied.
std::expected<void, std::string> apply_query(std::string_view query, RouteOptions& options) {
    std::optional<std::uint32_t> refresh_delay;
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // Moves on before the pair is handled, so `continue` cannot loop on the same pair. An
        // empty pair, as in "a=1&&b=2", has an empty key that matches nothing.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        auto equals = pair.find('=');
        std::string_view key = pair.substr(0, equals);
        // Decoded only after the split, so an escaped separator stays part of the value:
        // "redirect_to=%2Fa%26b%3D1" gives "/a&b=1". A key without "=" has the empty value. Keys
        // themselves are compared undecoded.
        auto value =
            detail::percent_decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
        if (key == "refresh_delay") {
            // Checked at once but held back, since the refresh it belongs to may come later in the
            // query.
            if (!value || !set_number(*value, make(refresh_delay))) return bad_value(key);
            continue;
        }
        for (const Key& known : kKeys) {
            if (known.name != key) continue;
            // A failed decoding counts only once the key is known, so a foreign key may carry any
            // text.
            if (!value || !known.set(*value, options)) return bad_value(key);
            break;
        }
    }
    if (refresh_delay) {
        // With "refresh_delay=5&refresh=/b" the refresh gets five seconds. If both kinds are set,
        // both get the delay; if neither is, the number has no effect.
        for (auto* refresh : {&options.refresh, &options.meta_refresh}) {
            if (*refresh) (*refresh)->delay = std::chrono::seconds(*refresh_delay);
        }
    }
    return {};
}

}  // namespace harvel::testing
