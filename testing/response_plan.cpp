// Redirect chains, plain statuses and content answers made into plans, with
// validators per version, If-Range held exactly (or ignored), ranges or
// whole answers gzipped on request and digests right or wrong.

#include "testing/response_plan.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testing/byte_range.h"
#include "testing/detail/gzip.h"
#include "testing/detail/http_date.h"
#include "testing/detail/location.h"
#include "testing/detail/text.h"

namespace harvel::testing {

namespace {

using Headers = std::vector<Header>;

// Statuses outside the table still get a well-formed status line: 418 goes out as "HTTP/1.1 418
// Status". write_head and status_text both use this, so the head and the text body agree.
std::string_view reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// 1xx, 204 and 304 have no body in HTTP. write_head leaves out the framing headers for them, and
// finish zeroes their length and turns send_body off.
bool bodiless(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// HTTP/1.1 connections persist unless the client says "close", so a missing Connection header
// means reuse. Any other version closes, whatever its Connection header says.
bool wants_keep_alive(const RequestHead& head) {
    if (head.version != "HTTP/1.1") return false;
    auto connection = head.header("Connection");
    return !connection || !detail::iequals(*connection, "close");
}

std::string status_text(int status) {
    return std::to_string(status) + " " + std::string(reason(status)) + "\n";
}

// Leaves the head unwritten: callers still have to pass the plan through finish or write_head.
ResponsePlan text_plan(int status, std::string text) {
    ResponsePlan plan;
    plan.status = status;
    // The size is read before the move, since a moved-from string has no dependable length.
    plan.length = text.size();
    plan.body = Body::bytes(std::move(text));
    return plan;
}

// Reads status, framing, length and keep_alive from the plan, so it must run after those are
// final; a later change to the plan would not reach the bytes already written here. The caller's
// headers go between the framing header and Connection, in the order given.
std::string write_head(const ResponsePlan& plan, const Headers& headers) {
    std::string head =
        "HTTP/1.1 " + std::to_string(plan.status) + " " + std::string(reason(plan.status)) + "\r\n";
    auto add = [&head](std::string_view name, std::string_view value) {
        head.append(name).append(": ").append(value).append("\r\n");
    };
    // Framing::Close adds neither header, which leaves the end of the connection to mark the end
    // of the body. A HEAD answer keeps its Content-Length, because this looks at the status and
    // not at send_body.
    if (!bodiless(plan.status)) {
        if (plan.framing == Framing::Length) add("Content-Length", std::to_string(plan.length));
        if (plan.framing == Framing::Chunked) add("Transfer-Encoding", "chunked");
    }
    for (const auto& h : headers) add(h.name, h.value);
    if (!plan.keep_alive) add("Connection", "close");
    head += "\r\n";
    return head;
}

// Framing, connection reuse and the transfer faults, which apply to every
// answer of a route, redirects included.
ResponsePlan finish(ResponsePlan plan, Headers headers, const RequestFacts& request,
                    const RouteOptions& options) {
    const RequestHead& head = request.head;
    // Extra headers are appended and replace nothing, so one named like a computed header appears
    // as a second line.
    for (const auto& h : options.extra_headers) headers.push_back(h);
    if (options.date) {
        // HTTP dates carry whole seconds, so the clock is rounded down to one.
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        headers.push_back({"Date", detail::format_http_date(now)});
    }
    if (options.long_header > 0) headers.push_back({"X-Padding", std::string(options.long_header, 'a')});
    // Done before the cut is looked at: with length 0 no `after` is smaller, so a bodiless answer
    // is never cut.
    if (bodiless(plan.status)) plan.length = 0;
    plan.framing = options.framing;
    // Chunked coding does not exist before HTTP/1.1.
    if (plan.framing == Framing::Chunked && head.version != "HTTP/1.1")
        plan.framing = Framing::Close;
    // A cut at or past the end is dropped and the answer completes normally. With a length of 100,
    // after = 99 cuts before the last byte, while after = 100 does nothing. For a gzipped answer
    // the count is in compressed bytes, as the length is by now.
    if (options.cut && options.cut->after < plan.length) plan.cut = options.cut;
    // The connection cannot be reused when closing it is what ends the body, or when a cut breaks
    // the answer off. This needs the final framing and cut from the lines above, and write_head
    // turns the result into the Connection header.
    plan.keep_alive = wants_keep_alive(head) && plan.framing != Framing::Close && !plan.cut;
    plan.send_body = head.method != "HEAD" && !bodiless(plan.status);
    const auto& throttled = options.rate_connections;
    // With rate_connections {0}, rate 1000 and rate_rest 0, connection 0 sends at 1000 bytes per
    // second and connection 1 is unthrottled. An empty list gives every connection `rate`.
    plan.rate = throttled.empty() || std::ranges::find(throttled, request.connection) != throttled.end()
                    ? options.rate
                    : options.rate_rest;
    plan.stall_head = options.stall_head;
    plan.stall_body = options.stall_body;
    // Last, because the head states the framing, length and reuse settled above.
    plan.head = write_head(plan, headers);
    return plan;
}

// Rebuilds the target with `key` set once, at the end, and the other pairs kept in order: key
// "redirect" and value "2" turn "/f?a=1&redirect=3&b=2" into "/f?a=1&b=2&redirect=2". Keys are
// compared as sent, without percent-decoding.
std::string with_query_key(const RequestHead& head, std::string_view key, std::string_view value) {
    std::string query;
    for (std::string_view rest = head.query(); !rest.empty();) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        // substr(0, npos) above already took the whole remainder as the last pair, so an empty
        // rest ends the loop.
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        // Dropping every earlier pair of this key keeps the query from growing with each hop and
        // leaves one value to read.
        if (pair.substr(0, pair.find('=')) == key) continue;
        query.append(pair).append("&");
    }
    query.append(key).append("=").append(value);
    return std::string(head.path()) + "?" + query;
}

// A delay of 5 seconds to "/next" gives "5; url=/next". The URL goes in as it stands, unlike in
// meta_refresh_page, since a header value is not HTML.
std::string refresh_value(const Refresh& refresh) {
    return std::to_string(refresh.delay.count()) + "; url=" + refresh.url;
}

// Works on one input character at a time, so the ampersands it writes are not escaped again: "a&b"
// becomes "a&amp;b". Single quotes pass through, which is enough for the double-quoted attributes
// of meta_refresh_page.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The URL appears in two attributes and once as text; the one escaped copy fits all three places.
std::string meta_refresh_page(const Refresh& refresh) {
    std::string url = html_escaped(refresh.url);
    return "<!DOCTYPE html>\n<html><head><meta http-equiv=\"refresh\" content=\"" +
           std::to_string(refresh.delay.count()) + "; url=" + url +
           "\"><title>Moved</title></head>\n<body><a href=\"" + url + "\">" + url +
           "</a></body></html>\n";
}

void add_common_headers(Headers& headers, const RouteOptions& options) {
    if (options.refresh) headers.push_back({"Refresh", refresh_value(*options.refresh)});
    if (!options.retry_after.empty()) headers.push_back({"Retry-After", options.retry_after});
}

// The count of hops left travels in the "redirect" query key, so the server keeps no state for a
// chain. With hops 3 the answers point to redirect=2, then redirect=1, and the last one to the
// target. Needs options.redirect to be set, which plan_response checks first.
ResponsePlan redirect(const RequestFacts& request, const RouteOptions& options) {
    const RequestHead& head = request.head;
    const Redirect& r = *options.redirect;
    std::string next;
    // The request's own target, query included, goes back unchanged, so nothing counts down and
    // the chain has no end.
    if (r.loop) {
        next = head.target;
    } else if (r.hops > 1) {
        next = with_query_key(head, "redirect", std::to_string(r.hops - 1));
    } else {
        // Without a target the last hop returns to the same path with redirect=0, and
        // plan_response passes a hop count of 0 on to the status or content answer.
        next = r.target.empty() ? with_query_key(head, "redirect", "0") : r.target;
    }
    std::string location = detail::location_for(head.path(), next, r.form, request.host);
    ResponsePlan plan = text_plan(r.status, "redirecting to " + location + "\n");
    Headers headers{{"Content-Type", "text/plain"}, {"Location", location}};
    add_common_headers(headers, options);
    return finish(std::move(plan), std::move(headers), request, options);
}

ResponsePlan status_answer(const RequestFacts& request, const RouteOptions& options) {
    ResponsePlan plan = text_plan(options.status, status_text(options.status));
    Headers headers{{"Content-Type", "text/plain"}};
    add_common_headers(headers, options);
    return finish(std::move(plan), std::move(headers), request, options);
}

struct Validators {
    std::string etag;
    std::string last_modified;
};

// Version 0 gives the validators as configured. Later ones are derived from the version number
// alone, so the same version yields the same ETag and date in every answer.
Validators validators_of(const RouteOptions& options, std::uint64_t version) {
    Validators out{options.etag, {}};
    if (version > 0 && !out.etag.empty()) {
        // The suffix goes inside the closing quote so the tag stays well formed: version 2 turns
        // "x" into "x-v2", and a weak tag keeps its W/ prefix. A tag without a closing quote gets
        // the suffix at its end.
        auto at = out.etag.back() == '"' ? out.etag.size() - 1 : out.etag.size();
        out.etag.insert(at, "-v" + std::to_string(version));
    }
    if (options.last_modified) {
        // One hour per version keeps the dates distinct at the one-second resolution of HTTP
        // dates.
        auto hours = std::chrono::hours(static_cast<std::int64_t>(version));
        out.last_modified = detail::format_http_date(*options.last_modified + hours);
    }
    return out;
}

// If-Range holds a strong ETag or a date; only an exact match lets the
// range through, as a resuming client relies on.
bool if_range_holds(const RequestHead& head, const Validators& current) {
    auto condition = head.header("If-Range");
    // Without a condition the range applies unconditionally.
    if (!condition) return true;
    // A weak tag does not promise identical bytes, so it cannot vouch for joining a part to what
    // the client already has.
    if (condition->starts_with("W/")) return false;
    if (condition->starts_with("\"")) {
        return !current.etag.starts_with("W/") && *condition == current.etag;
    }
    // Dates are compared as text, not as instants: the client must send back the Last-Modified
    // string as it got it. A route without a date fails the condition, which leads to the whole
    // content.
    return !current.last_modified.empty() && *condition == current.last_modified;
}

std::vector<std::uint8_t> maybe_wrong(std::vector<std::uint8_t> digest, bool wrong) {
    // Flipping all bits of the first byte is certain to change the digest, while its length and
    // base64 form stay plausible: 0x3a becomes 0xc5.
    if (wrong && !digest.empty()) digest[0] ^= 0xff;
    return digest;
}

// Must see the plan after apply_range, which sets the offset and length that Content-MD5 covers,
// and before gzip_answer, which replaces the body.
void add_digests(Headers& headers, const ResponsePlan& plan, const DigestHeaders& wanted) {
    // Both tables are indexed by the numeric value of DigestAlgo, so their order must follow the
    // enum's.
    static constexpr std::string_view upper[] = {"MD5", "SHA", "SHA-256", "SHA-512"};
    static constexpr std::string_view lower[] = {"md5", "sha", "sha-256", "sha-512"};
    if (wanted.digest) {
        // No offset or length is passed here, so Digest and Repr-Digest describe the whole content
        // even on a 206.
        auto value =
            to_base64(maybe_wrong(plan.body.digest(*wanted.digest, plan.version), wanted.wrong));
        headers.push_back(
            {"Digest", std::string(upper[static_cast<int>(*wanted.digest)]) + "=" + value});
    }
    if (wanted.repr_digest) {
        auto value = to_base64(
            maybe_wrong(plan.body.digest(*wanted.repr_digest, plan.version), wanted.wrong));
        headers.push_back(
            {"Repr-Digest",
             std::string(lower[static_cast<int>(*wanted.repr_digest)]) + "=:" + value + ":"});
    }
    if (wanted.content_md5) {
        // Covers just the bytes the plan has selected: the part for a 206, everything for a 200.
        auto part = plan.body.digest(DigestAlgo::Md5, plan.version, plan.offset, plan.length);
        headers.push_back({"Content-MD5", to_base64(maybe_wrong(part, wanted.wrong))});
    }
}

// Applies the Range header to a plan holding the whole content; false when
// the range cannot be satisfied.
bool apply_range(ResponsePlan& plan, Headers& headers, const RequestHead& head,
                 const Validators& current, const RangeFaults& faults) {
    auto range = head.header("Range");
    // A failed If-Range is not an error: the plan stays a 200 with the whole content.
    // ignore_if_range skips that test and serves the part regardless.
    if (!range || (!faults.ignore_if_range && !if_range_holds(head, current))) return true;
    RangeAnswer answer = resolve_range(*range, plan.body.size());
    std::string size = std::to_string(plan.body.size());
    if (answer.verdict == RangeVerdict::Unsatisfiable) {
        // The asterisk stands where the range would be and tells the client the real size. The
        // header stays in `headers`, which the caller sends with its 416.
        headers.push_back({"Content-Range", "bytes */" + size});
        return false;
    }
    // Any other verdict leaves the plan untouched, so the Range header is ignored and the whole
    // content goes out.
    if (answer.verdict == RangeVerdict::Satisfiable) {
        const std::uint64_t last_byte = plan.body.size() - 1;
        // Both ends are shifted, then held inside the content. Of 100 bytes, 10-19 with shift 5
        // becomes 15-24, and 90-99 becomes 95-99.
        const std::uint64_t first = std::min(answer.first + faults.shift, last_byte);
        const std::uint64_t last = std::min(answer.last + faults.shift, last_byte);
        plan.status = 206;
        plan.offset = first;
        // The subtraction is capped so that at least one byte remains: for 10-19, short_by 3
        // leaves 7 bytes and short_by 50 leaves 1. Content-Range below still names the full range.
        plan.length = last - first + 1 - std::min(faults.short_by, last - first);
        headers.push_back({"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + size});
    }
    return true;
}

// The asked bytes compressed, as a server that encodes each answer on the
// fly sends them: a Content-Range still names the plain bytes.
void gzip_answer(ResponsePlan& plan, Headers& headers) {
    // Holds the selected bytes in memory at once, plain and then compressed, because the
    // compressed length must be known before the head is written.
    std::string plain(plan.length, '\0');
    plan.body.read(plan.offset, plain, plan.version);
    plan.body = Body::bytes(detail::gzip(plain));
    // The new body is a buffer of its own, so the old version and offset no longer apply to it.
    // The length must follow, or Content-Length would state the plain size.
    plan.version = 0;
    plan.offset = 0;
    plan.length = plan.body.size();
    headers.push_back({"Content-Encoding", "gzip"});
}

ResponsePlan content_answer(const RequestFacts& request, const Body& content,
                            const RouteOptions& options) {
    // Counts earlier requests to the path: with every = 2, requests 0 and 1 see version 0, and 2
    // and 3 see version 1.
    std::uint64_t version = options.change ? request.route_requests / options.change->every : 0;
    auto changes = [&](ChangeWhat what) {
        return options.change &&
               (options.change->what == what || options.change->what == ChangeWhat::Both);
    };
    // Validators and content take the version separately. ChangeWhat::Content therefore changes
    // the bytes under an unchanged ETag, and ChangeWhat::Validators does the reverse.
    Validators current = validators_of(options, changes(ChangeWhat::Validators) ? version : 0);

    ResponsePlan plan;
    std::string content_type = options.content_type;
    bool is_route_content = false;
    // The first match wins: an echo hides the meta refresh page, and both hide the route's
    // content. Ranges and gzip apply just to the route's content, which is_route_content records.
    if (options.echo == Echo::Head) {
        plan.body = Body::bytes(std::string(request.raw_head));
    } else if (options.echo == Echo::Body) {
        plan.body = Body::bytes(std::string(request.body));
    } else if (options.meta_refresh) {
        plan.body = Body::bytes(meta_refresh_page(*options.meta_refresh));
        if (content_type.empty()) content_type = "text/html";
    } else {
        plan.body = content;
        plan.version = changes(ChangeWhat::Content) ? version : 0;
        is_route_content = true;
    }
    if (options.echo != Echo::None && content_type.empty()) content_type = "text/plain";
    plan.length = plan.body.size();

    Headers headers;
    if (!content_type.empty()) headers.push_back({"Content-Type", content_type});
    if (!current.etag.empty()) headers.push_back({"ETag", current.etag});
    if (!current.last_modified.empty()) headers.push_back({"Last-Modified", current.last_modified});
    if (!options.content_disposition.empty()) {
        headers.push_back({"Content-Disposition", options.content_disposition});
    }
    if (is_route_content && options.ranges) {
        headers.push_back({"Accept-Ranges", "bytes"});
        if (!apply_range(plan, headers, request.head, current, options.range_faults)) {
            // A fresh plan drops the content body, while the headers gathered so far,
            // Content-Range among them, are kept.
            ResponsePlan unsatisfiable = text_plan(416, status_text(416));
            return finish(std::move(unsatisfiable), std::move(headers), request, options);
        }
    }
    add_digests(headers, plan, options.digests);
    // apply_range is what sets 206 here, so a Range that was ignored or refused by If-Range counts
    // as a whole answer and follows gzip_whole.
    const bool gzipped = plan.status == 206 ? options.range_faults.gzip : options.gzip_whole;
    if (is_route_content && gzipped) gzip_answer(plan, headers);
    add_common_headers(headers, options);
    return finish(std::move(plan), std::move(headers), request, options);
}

}  // namespace

// A redirect comes before a fixed status, and that before content, so a route with both a redirect
// and status 404 redirects through its hops and then answers 404.
ResponsePlan plan_response(const RequestFacts& request, const Body& content,
                           const RouteOptions& options) {
    if (options.redirect && (options.redirect->loop || options.redirect->hops > 0)) {
        return redirect(request, options);
    }
    if (options.status != 0) return status_answer(request, options);
    return content_answer(request, content, options);
}

// Builds its plan without finish, so the route's framing, extra headers and transfer faults do not
// touch a refusal.
ResponsePlan plan_refusal(const RequestHead& head, const ConnectionLimit& limit,
                          std::string_view retry_after) {
    if (limit.refusal == Refusal::Reset) {
        ResponsePlan plan;
        plan.reset_now = true;
        plan.keep_alive = false;
        return plan;
    }
    int status = limit.refusal == Refusal::Forbidden ? 403 : 503;
    ResponsePlan plan = text_plan(status, status_text(status));
    Headers headers{{"Content-Type", "text/plain"}};
    if (!retry_after.empty()) headers.push_back({"Retry-After", std::string(retry_after)});
    // Set before write_head so that the head announces the close.
    plan.keep_alive = false;
    plan.send_body = head.method != "HEAD";
    plan.head = write_head(plan, headers);
    return plan;
}

// Takes no request head, so it also serves when none could be parsed. For the same reason
// send_body stays true and the text is sent whatever the method was.
ResponsePlan plan_error(int status, std::string_view text) {
    ResponsePlan plan = text_plan(status, std::string(text) + "\n");
    plan.keep_alive = false;
    plan.head = write_head(plan, {{"Content-Type", "text/plain"}});
    return plan;
}

}  // namespace harvel::testing
