#pragma once
// The socket of one control connection, as the transfer thread last saw it.
// When curl closes an FTP control connection it kept, it sends QUIT and
// waits for the answer, blocking the transfer thread: for up to two minutes
// when the server has gone silent. A connection the engine drops is
// therefore cut off first, and curl's QUIT fails at once.

#include <curl/curl.h>

namespace harvel::engine {

class ControlSocket {
  public:
    // Transfer thread, from an FTP transfer's open-socket callback: curl
    // opened `fd`; `control` when it is for the control connection.
    void opened(curl_socket_t fd, bool control);
    // Transfer thread: shuts the control socket down, unless curl closed it
    // already (its number may belong to another socket by now).
    void cut_off();

    // CURLOPT_CLOSESOCKETFUNCTION of every FTP transfer; no client data,
    // since curl may call it long after the transfer that opened the
    // socket is gone.
    static int close(void* unused, curl_socket_t fd);

  private:
    curl_socket_t fd_ = CURL_SOCKET_BAD;
};

}  // namespace harvel::engine
