// The record's share keeps TLS sessions too; dropping the record cuts the
// control socket off on the transfer thread before the share is cleaned up.

#include "engine/ftp/ftp_connection.h"

#include "engine/http/transfer_thread.h"

namespace harvel::engine {

// TLS sessions are shared: servers may require the data connection of a
// later transfer to resume the session of the control connection.
FtpConnection::FtpConnection(std::vector<std::string> pins)
    : share_(std::make_shared<ClientShare>(true, TransferThread::ftp_instance())),
      socket_(std::make_shared<ControlSocket>()),
      pins_(std::move(pins)) {}

FtpConnection::~FtpConnection() {
    // Before the share's clean-up, which the share posts after this.
    TransferThread::ftp_instance().post([socket = socket_] { socket->cut_off(); });
}

}  // namespace harvel::engine
