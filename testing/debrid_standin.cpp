// cpp-httplib's TLS server on 127.0.0.1 with one catch-all handler: record
// the request, take the route's next answer, play its fault. Query and
// form pairs are decoded here, in their order, since httplib's own maps
// sort them by name.

#include "testing/debrid_standin.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

namespace harvel::testing {

namespace {

// Plays scripted HTTPS answers to a client under test and records what it asked. A request goes
// through record_of and route_of, which forms the script's key; answer_for then logs it and picks
// the answer, and the lambda in start() sends that answer or acts out its fault. Server threads
// and the test's own threads share the script, the log, the stop flag and the filler count under
// mutex_, while changed_ announces both new requests and the stop. The destructor has to release
// stalled handlers before it joins the server's thread.
const std::vector<std::string> service_hosts{"api.rd.test", "api.ad.test", "www.pm.test", "api.tb.test",
                                             "www.md.test"};
const std::vector<std::string> web_domains{"rd.test", "ad.test", "pm.test", "tb.test", "md.test"};

// The digit's value, such as 12 for 'c' or 'C', and -1 for a character that is not hex, which
// form_decode uses to tell a real escape from a stray percent sign.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b+c" becomes "a b c". A percent sign without two hex digits after it stays as it is, so
// "100%" and "%zz" come through unchanged.
std::string form_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            // The result is one raw byte: %C3 gives 12 * 16 + 3 = 195. A multi-byte character is
            // rebuilt from its successive escapes.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splitting comes before decoding, so an escaped & or = stays inside its name or value. "a=1&&b"
// gives (a, 1) and (b, empty), and "a=b=c" gives (a, b=c), since only the first = separates.
TextPairs form_pairs(std::string_view text) {
    TextPairs pairs;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        pairs.emplace_back(form_decode(pair.substr(0, eq)),
                           eq == std::string_view::npos ? std::string{} : form_decode(pair.substr(eq + 1)));
    }
    return pairs;
}

StandinRequest record_of(const httplib::Request& req) {
    StandinRequest made;
    made.host = req.get_header_value("Host");
    // "api.rd.test:4443" is recorded as "api.rd.test", so tests need not know the port, which
    // differs from run to run.
    if (const auto colon = made.host.rfind(':'); colon != std::string::npos) made.host.resize(colon);
    made.method = req.method;
    made.path = req.path;
    // The raw target is used because httplib's parsed parameters lose the order in which the pairs
    // were sent.
    if (const auto mark = req.target.find('?'); mark != std::string::npos)
        made.query = form_pairs(std::string_view(req.target).substr(mark + 1));
    made.body = req.body;
    made.authorization = req.get_header_value("Authorization");
    made.user_agent = req.get_header_value("User-Agent");
    made.content_type = req.get_header_value("Content-Type");
    // A prefix test, since the header may carry a charset after the type.
    if (made.content_type.starts_with("application/x-www-form-urlencoded")) made.form = form_pairs(req.body);
    return made;
}

// Builds the key that scripts and the log use. For /api.php the action may come from the query or
// from a form body, so record_of must have filled both first. Other query pairs don't enter the
// key.
std::string route_of(const StandinRequest& request) {
    std::string route = request.method + " " + request.path;
    if (request.path == "/api.php") {
        if (auto action = request.value("action")) route += "?action=" + *action;
    }
    return route;
}

}  // namespace

std::optional<std::string> StandinRequest::value(const std::string& name) const {
    for (const auto* pairs : {&query, &form})
        for (const auto& [key, text] : *pairs)
            if (key == name) return text;
    return std::nullopt;
}

StandinAnswer StandinAnswer::json(std::string body, int status) {
    StandinAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

StandinAnswer StandinAnswer::too_many(std::optional<std::string> retry_after) {
    // The answer is a JSON error with status 429; without a retry_after value, the handler sends
    // no Retry-After header.
    StandinAnswer answer = json(R"({"error":"too_many_requests"})", 429);
    answer.retry_after = std::move(retry_after);
    return answer;
}

StandinAnswer StandinAnswer::html_502() {
    StandinAnswer answer;
    answer.status = 502;
    answer.body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    answer.content_type = "text/html";
    return answer;
}

StandinAnswer StandinAnswer::stall() {
    StandinAnswer answer;
    answer.fault = Fault::Stall;
    return answer;
}

StandinAnswer StandinAnswer::cut_short(std::string body) {
    StandinAnswer answer = json(std::move(body));
    answer.fault = Fault::CutShort;
    return answer;
}

StandinAnswer StandinAnswer::endless(std::uint64_t bytes) {
    StandinAnswer answer;
    answer.fault = Fault::Endless;
    answer.endless_bytes = bytes;
    return answer;
}

// ca_ must stay declared before leaf_: members are initialized in declaration order, and the
// lambda signs the leaf with the finished CA.
DebridStandin::DebridStandin() : ca_("Harvel services stand-in CA"), leaf_([this] {
    LeafOptions wanted;
    wanted.dns_names = service_hosts;
    return ca_.issue(wanted);
}()) {}

std::expected<std::unique_ptr<DebridStandin>, std::string> DebridStandin::start() {
    // The constructor is private, out of reach of make_unique. The object stays at one heap
    // address, so the `self` pointer held by the handlers and the thread remains good when the
    // unique_ptr is returned.
    std::unique_ptr<DebridStandin> standin(new DebridStandin());
    standin->server_ =
        std::make_unique<httplib::SSLServer>(standin->leaf_.certificate.get(), standin->leaf_.key.get());
    if (!standin->server_->is_valid()) return std::unexpected("the stand-in's TLS set-up failed");
    DebridStandin* self = standin.get();
    auto serve = [self](const httplib::Request& req, httplib::Response& res) {
        StandinRequest request = record_of(req);
        request.route = route_of(request);
        const StandinAnswer answer = self->answer_for(request);
        if (answer.fault == StandinAnswer::Fault::Stall) {
            // This holds a server thread until the destructor sets stopping_; by then the server
            // is going down, and the 503 merely completes the handler.
            self->stall_until_stopped();
            res.status = 503;
            return;
        }
        res.status = answer.status;
        if (answer.retry_after) res.set_header("Retry-After", *answer.retry_after);
        if (answer.fault == StandinAnswer::Fault::CutShort) {
            // httplib calls the provider after this handler has returned, when `answer` is gone,
            // so the lambda keeps its own copy of the body.
            const std::string body = answer.body;
            res.set_content_provider(body.size(), answer.content_type,
                                     [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         // The full size was announced above. An 11-byte body
                                         // sends 5 bytes, then the false return makes httplib drop
                                         // the connection.
                                         sink.write(body.data(), body.size() / 2);
                                         return false;
                                     });
        } else if (answer.fault == StandinAnswer::Fault::Endless) {
            const std::uint64_t total = answer.endless_bytes;
            res.set_chunked_content_provider(
                "application/json", [self, total](std::size_t offset, httplib::DataSink& sink) {
                    // Filler goes out in whole 64 KiB blocks, so the total is rounded up: 100000
                    // requested bytes become two blocks, 131072 bytes. A total of 0 ends the body
                    // at once.
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string filler(64 * 1024, ' ');
                    if (!sink.write(filler.data(), filler.size())) return false;
                    // The lock is taken after the write, because a client that reads slowly can
                    // block the write and would otherwise hold up the other users of mutex_.
                    std::lock_guard lock(self->mutex_);
                    self->endless_sent_ += filler.size();
                    return true;
                });
        } else {
            res.set_content(answer.body, answer.content_type);
        }
    };
    standin->server_->Get(R"(.*)", serve);
    standin->server_->Post(R"(.*)", serve);
    standin->server_->Delete(R"(.*)", serve);
    // The port is bound here, before the thread starts, so it is known and a failure can still be
    // returned to the caller.
    const int port = standin->server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return std::unexpected("the stand-in found no free port");
    standin->port_ = static_cast<std::uint16_t>(port);
    standin->thread_ = std::thread([self] { self->server_->listen_after_bind(); });
    // A stop before the loop runs would be lost, and the join would hang.
    while (!standin->server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return standin;
}

DebridStandin::~DebridStandin() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a handler between testing the flag and going to sleep can't
        // miss the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    // After a failed start() there may be no running thread, hence the two checks. Joining waits
    // for handlers still at work, which is why the stalled ones were woken first.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

const std::vector<std::string>& DebridStandin::hosts() { return service_hosts; }

// These hosts are spelled out here and must match service_hosts, which supplies the certificate's
// names and the pins; a base on another host would fail the client's name check.
std::vector<std::string> DebridStandin::bases() const {
    const std::string port = ":" + std::to_string(port_);
    return {"https://api.rd.test" + port + "/rest/1.0/", "https://api.rd.test" + port + "/oauth/v2/",
            "https://api.ad.test" + port + "/",          "https://www.pm.test" + port + "/api/",
            "https://api.tb.test" + port + "/v1/api/",   "https://www.md.test" + port + "/api.php"};
}

std::filesystem::path DebridStandin::write_switch_file(const std::filesystem::path& folder) const {
    nlohmann::json pins = nlohmann::json::object();
    for (const auto& host : service_hosts) pins[host] = "127.0.0.1";
    nlohmann::json pages = nlohmann::json::array();
    for (const auto& domain : web_domains) pages.push_back("https://" + domain + "/token");
    // A braced list of pairs that start with a string becomes a JSON object, and the string
    // vectors become arrays.
    const nlohmann::json file{{"bases", bases()},
                              {"domains", web_domains},
                              {"token_pages", pages},
                              {"realdebrid_client_id", "STANDINCLIENT"},
                              {"ca_pem", ca_pem()},
                              {"pins", pins}};
    const auto path = folder / "debrid-standin.json";
    std::ofstream(path) << file.dump(2);
    return path;
}

void DebridStandin::queue(const std::string& route, StandinAnswer answer) {
    std::lock_guard lock(mutex_);
    // operator[] creates the route on first use, so queue, fallback and handle can be called in
    // any order.
    routes_[route].queued.push_back(std::move(answer));
}

void DebridStandin::fallback(const std::string& route, StandinAnswer answer) {
    std::lock_guard lock(mutex_);
    routes_[route].fixed = std::move(answer);
}

void DebridStandin::handle(const std::string& route, StandinHandler handler) {
    std::lock_guard lock(mutex_);
    routes_[route].handler = std::move(handler);
}

void DebridStandin::reset() {
    std::lock_guard lock(mutex_);
    routes_.clear();
    seen_.clear();
}

StandinAnswer DebridStandin::answer_for(const StandinRequest& request) {
    const std::string& route = request.route;
    StandinHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Logged before an answer is chosen, so requests to unknown routes and ones that will
        // stall are recorded too. This also lets wait_for return while a stalled request is still
        // open.
        seen_.emplace_back(route, request);
        // notify_all is needed because stalled handlers wait on the same condition; a single
        // wake-up could go to one of them and leave wait_for asleep.
        changed_.notify_all();
        auto found = routes_.find(route);
        if (found == routes_.end()) return StandinAnswer::json(R"({"error":"no such route"})", 404);
        Route& entry = found->second;
        // With A and B queued and a fixed answer F, four requests get A, B, F, F. A fixed answer
        // takes precedence over a handler when a route has both.
        if (!entry.queued.empty()) {
            StandinAnswer next = std::move(entry.queued.front());
            entry.queued.erase(entry.queued.begin());
            return next;
        }
        if (entry.fixed) return *entry.fixed;
        if (!entry.handler) return StandinAnswer::json(R"({"error":"script ran out"})", 404);
        handler = entry.handler;
    }
    // The handler is copied out and runs without the lock, so it may call requests() or queue()
    // without deadlock, and a slow one doesn't hold up other routes. It can run on several server
    // threads at once, so any state it shares needs its own protection.
    return handler(request);
}

void DebridStandin::stall_until_stopped() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_; });
}

std::vector<StandinRequest> DebridStandin::requests() const {
    std::lock_guard lock(mutex_);
    std::vector<StandinRequest> all;
    for (const auto& [route, request] : seen_) all.push_back(request);
    return all;
}

std::vector<StandinRequest> DebridStandin::requests_to(const std::string& route) const {
    std::lock_guard lock(mutex_);
    std::vector<StandinRequest> matching;
    for (const auto& [seen_route, request] : seen_)
        if (seen_route == route) matching.push_back(request);
    return matching;
}

std::size_t DebridStandin::count(const std::string& route) const { return requests_to(route).size(); }

// Returns false if the time runs out, and true at once if enough requests are already logged. The
// count is made inline because count() would lock mutex_ a second time on the same thread.
bool DebridStandin::wait_for(const std::string& route, std::size_t n) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
        std::size_t seen = 0;
        for (const auto& entry : seen_) seen += entry.first == route ? 1 : 0;
        return seen >= n;
    });
}

std::uint64_t DebridStandin::endless_sent() const {
    std::lock_guard lock(mutex_);
    return endless_sent_;
}

}  // namespace harvel::testing
