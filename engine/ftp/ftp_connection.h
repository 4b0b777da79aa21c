#pragma once
// A control connection of an FTP download as the pool keeps it. curl holds
// the connection itself: it lives in the connection cache of a curl share
// handle that belongs to this record alone, so a transfer run with the
// share takes up that connection (logged in, in its last folder) and
// leaves it there when it ends well. A fresh record holds no connection
// yet; the first transfer with it connects and logs in. Dropping the record
// closes the connection.

#include <memory>
#include <string>
#include <vector>

#include "engine/ftp/control_socket.h"
#include "engine/http/client_share.h"

namespace harvel::engine {

class FtpConnection {
  public:
    // `pins`: the CURLOPT_RESOLVE entries for the server's name (none for an
    // IP address), should curl have to connect.
    explicit FtpConnection(std::vector<std::string> pins);
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;
    ~FtpConnection();

    // Kept alive by each transfer that uses it, so the share outlives their
    // handles.
    const std::shared_ptr<ClientShare>& share() const { return share_; }
    const std::vector<std::string>& pins() const { return pins_; }
    const std::shared_ptr<ControlSocket>& socket() const { return socket_; }

  private:
    std::shared_ptr<ClientShare> share_;
    std::shared_ptr<ControlSocket> socket_;
    std::vector<std::string> pins_;
};

}  // namespace harvel::engine
