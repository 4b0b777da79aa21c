#pragma once
// One listening socket's accept loop, on a thread of its own from
// construction: it takes a place among the socket's connections before
// each accept, so clients beyond the limit wait in the system's queue, and
// serves each connection in its place on a thread of the pool, closing it
// when the serving returns.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "engine/net/socket_handle.h"
#include "engine/serving/connection_pool.h"

namespace harvel::engine::serving {

struct AcceptSetting {
    // Connections open at once, from acceptance to closing.
    std::size_t places = 8;
    // The wait after an accept that failed for want of resources.
    std::chrono::milliseconds pause{100};
    // The names of the loop's thread and of the connections' threads, at
    // most 15 bytes each.
    std::string thread_name;
    std::string connection_name;
};

class AcceptLoop {
public:
    // Serves the non-blocking accepted `socket` until it ends; the loop
    // closes it afterwards.
    using Serve = std::function<void(int socket)>;
    // Told, on the loop's thread, when the listening socket failed under
    // it and the loop ended on its own.
    using Failed = std::function<void(std::error_code why)>;

    AcceptLoop(SocketHandle listening, AcceptSetting setting, Serve serve, Failed failed);
    // Stops, and waits for the loop and for every connection.
    ~AcceptLoop();
    AcceptLoop(const AcceptLoop&) = delete;
    AcceptLoop& operator=(const AcceptLoop&) = delete;

    // Closes the listening socket before it returns, so the port is free.
    // With `end_connections` the connections accepted are shut down as
    // well, so that they end at once; otherwise they are served on until
    // they end.
    void stop(bool end_connections);
    // Waits for the loop's thread, after stop().
    void join();
    // Whether the caller runs on the loop's thread or serves one of its
    // connections: such a caller cannot wait for the loop to end.
    bool runs_here() const;
    // After stop(): whether the loop has ended with no connection open.
    bool idle();

private:
    void run(const Failed& failed);
    // False when the listening socket failed under it, with `why` set.
    bool accept_loop(std::error_code& why);
    bool stopping();

    const AcceptSetting setting_;
    const Serve serve_;
    int listening_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool stopping_ = false;
    bool closed_ = false;
    // The connections being served, so that stop() can shut them down.
    std::set<int> open_;
    std::thread thread_;
    // Last, so its connections end before the rest goes.
    ConnectionPool pool_;
};

}  // namespace harvel::engine::serving
