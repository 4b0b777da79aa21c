#pragma once
// A loopback HTTP/1.1 server for tests, started in-process on a free port:
// it serves registered bodies and misbehaves on request (see README.md).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "testing/body.h"
#include "testing/request_hook.h"
#include "testing/request_record.h"
#include "testing/route_options.h"

namespace harvel::testing {

namespace detail {
class ServerCore;
}

struct ServerOptions {
    std::string address = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;             // 0: a free port
    unsigned threads = 4;
};

class HttpServer {
  public:
    static std::expected<std::unique_ptr<HttpServer>, std::error_code> start(
        ServerOptions options = {});
    ~HttpServer();  // stops the server and joins its threads
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const;
    const std::string& authority() const;            // "127.0.0.1:PORT"
    std::string url(std::string_view target) const;  // "http://127.0.0.1:PORT" + target

    // A path is routed when it has a body, options, or both; other paths get
    // 404. Either call keeps what the other set.
    void put(std::string path, Body body);
    void set_route(std::string path, RouteOptions options);
    void set_request_hook(RequestHook hook);

    std::vector<RequestRecord> requests() const;
    ServerCounters counters() const;
    // Waits until `done` holds for the counters, which the server updates
    // only as it notices, e.g. a client's close. False on timeout.
    bool wait_until(const std::function<bool(const ServerCounters&)>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  private:
    struct Runtime;
    explicit HttpServer(std::unique_ptr<Runtime> runtime);

    std::unique_ptr<Runtime> runtime_;
};

}  // namespace harvel::testing
