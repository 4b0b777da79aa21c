#pragma once
// The curl share handle of one client: its name cache (where the pinned
// addresses live) and its connection pool (and, on request, its TLS
// sessions). Nothing in it is seen by
// another client, so a pinned address never leaks into another download.

#include <curl/curl.h>

#include <memory>

#include "engine/http/transfer_thread.h"

namespace harvel::engine {

class ClientShare {
  public:
    // `tls_sessions`: later connections resume the TLS sessions of earlier
    // ones. FTP servers may insist that a data connection resumes the
    // session of its control connection, made by another transfer.
    // `thread` is the transfer thread of every transfer that uses it.
    explicit ClientShare(bool tls_sessions = false,
                         TransferThread& thread = TransferThread::instance());
    ClientShare(const ClientShare&) = delete;
    ClientShare& operator=(const ClientShare&) = delete;
    // The handle is cleaned up on the transfer thread, after every transfer
    // that used it (each keeps its client alive).
    ~ClientShare();

    CURLSH* handle() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    TransferThread& thread_;
};

}  // namespace harvel::engine
