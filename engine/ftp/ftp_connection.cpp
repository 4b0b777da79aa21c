#include "engine/ftp/ftp_connection.h"

namespace harvel::engine {

// TLS sessions are shared: servers may require the data connection of a
// later transfer to resume the session of the control connection.
FtpConnection::FtpConnection(std::vector<std::string> pins)
    : share_(std::make_shared<ClientShare>(true)), pins_(std::move(pins)) {}

}  // namespace harvel::engine
