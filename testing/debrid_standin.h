#pragma once
// A stand-in of the five premium-link services on one loopback HTTPS port,
// answering from the test's script. Its certificate, from a CA made per
// run, names every service host (api.rd.test, api.ad.test, www.pm.test,
// api.tb.test, www.md.test); a client pins those names to 127.0.0.1 and
// trusts `ca_der()`. Each route is a queue of answers, then its fallback
// (a handler, for what is polled, or a fixed answer); a route with neither
// answers 404. Every request is recorded as it came, so a test asserts
// what the client sent, in order.
//
// Mega-Debrid's routes are told apart by their action: "/api.php?action=getLink".

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/test_pki.h"

namespace httplib {
class SSLServer;
}

namespace harvel::testing {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct StandinRequest {
    std::string route;  // "METHOD /path", as the script names it
    std::string host;  // the Host header without its port
    std::string method;
    std::string path;
    TextPairs query;     // percent-decoded, in order
    TextPairs form;      // a form body's pairs, decoded, in order
    std::string body;    // as sent
    std::string authorization;
    std::string user_agent;
    std::string content_type;

    // The first value of `name` among the query pairs, then the form pairs.
    std::optional<std::string> value(const std::string& name) const;
};

struct StandinAnswer {
    enum class Fault : std::uint8_t {
        None,
        Stall,     // no head until the stand-in stops
        CutShort,  // announces the body's length, sends half, closes
        Endless,   // `endless_bytes` of filler, chunked
    };

    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::optional<std::string> retry_after;
    Fault fault = Fault::None;
    std::uint64_t endless_bytes = 0;

    static StandinAnswer json(std::string body, int status = 200);
    static StandinAnswer too_many(std::optional<std::string> retry_after);
    static StandinAnswer html_502();
    static StandinAnswer stall();
    static StandinAnswer cut_short(std::string body);
    static StandinAnswer endless(std::uint64_t bytes);
};

using StandinHandler = std::function<StandinAnswer(const StandinRequest&)>;

class DebridStandin {
  public:
    static std::expected<std::unique_ptr<DebridStandin>, std::string> start();
    DebridStandin(const DebridStandin&) = delete;
    DebridStandin& operator=(const DebridStandin&) = delete;
    ~DebridStandin();

    std::uint16_t port() const { return port_; }
    // The six API bases, in Endpoints' order, on this port.
    std::vector<std::string> bases() const;
    // The service hosts, each to be pinned to 127.0.0.1.
    static const std::vector<std::string>& hosts();
    std::vector<std::uint8_t> ca_der() const { return ca_.der(); }
    std::string ca_pem() const { return ca_.certificate_pem(); }
    // The test-switch file that points the program at this stand-in:
    // bases, web domains, token pages, Real-Debrid's client id, the CA and
    // the host pins.
    std::filesystem::path write_switch_file(const std::filesystem::path& folder) const;

    // `route` is "METHOD /path" ("POST /rest/1.0/unrestrict/link").
    void queue(const std::string& route, StandinAnswer answer);
    void fallback(const std::string& route, StandinAnswer answer);
    void handle(const std::string& route, StandinHandler handler);
    // Forgets every script and every request seen, for a stand-in that a
    // whole test program shares.
    void reset();

    std::vector<StandinRequest> requests() const;
    std::vector<StandinRequest> requests_to(const std::string& route) const;
    std::size_t count(const std::string& route) const;
    // Waits (up to 20 s) until `route` has seen `n` requests.
    bool wait_for(const std::string& route, std::size_t n) const;
    // Filler bytes the Endless answers have handed to the connection.
    std::uint64_t endless_sent() const;

  private:
    DebridStandin();
    StandinAnswer answer_for(const StandinRequest& request);
    void stall_until_stopped();

    struct Route {
        std::vector<StandinAnswer> queued;
        std::optional<StandinAnswer> fixed;
        StandinHandler handler;
    };

    TestCa ca_;
    TestCertificate leaf_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::pair<std::string, StandinRequest>> seen_;
    std::uint64_t endless_sent_ = 0;
};

}  // namespace harvel::testing
