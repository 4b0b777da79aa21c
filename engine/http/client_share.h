#pragma once
// The curl share handle of one client: its name cache (where the pinned
// addresses live) and its connection pool. Nothing in it is seen by
// another client, so a pinned address never leaks into another download.

#include <curl/curl.h>

#include <memory>

namespace harvel::engine {

class ClientShare {
  public:
    ClientShare();
    ClientShare(const ClientShare&) = delete;
    ClientShare& operator=(const ClientShare&) = delete;
    // The handle is cleaned up on the transfer thread, after every transfer
    // that used it (each keeps its client alive).
    ~ClientShare();

    CURLSH* handle() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace harvel::engine
