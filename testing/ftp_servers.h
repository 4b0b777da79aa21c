#pragma once
// FTP servers on a free loopback port as test peers, each a child process
// with its files and configuration in a private folder:
//  - VsftpdServer: vsftpd, anonymous downloads over plain FTP, explicit TLS
//    ("AUTH TLS") or implicit TLS, passive (EPSV or PASV) and active, with a
//    certificate of a test CA made for this run;
//  - FtpFaultServer: pyftpdlib with scripted faults (REST refused, no SIZE,
//    no EPSV, 421 at the first logins, MDTM moving on per connection, QUIT
//    unanswered, slow retrievals) and optionally one user with a password.
// Both record the commands they receive, by session.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::testing {

struct FtpCommand {
    std::string session;  // the same for every command of one control connection
    std::string line;     // "RETR file.bin"; a password shows as "PASS ****"
};

// The commands whose verb is `verb` ("USER", "REST").
std::vector<FtpCommand> commands_named(const std::vector<FtpCommand>& commands,
                                       std::string_view verb);

enum class FtpSecurity : std::uint8_t { Plain, ExplicitTls, ImplicitTls };

// The files both servers serve.
class FtpFiles {
  public:
    FtpFiles();
    const std::filesystem::path& root() const { return root_; }
    void put(std::string_view name, std::string_view bytes) const;

  protected:
    TempFolder folder_;

  private:
    std::filesystem::path root_;
};

class VsftpdServer : public FtpFiles {
  public:
    static std::expected<std::unique_ptr<VsftpdServer>, std::string> start(
        FtpSecurity security = FtpSecurity::Plain);

    std::uint16_t port() const { return port_; }
    // "ftp://127.0.0.1:PORT" + path, "ftpes://..." or "ftps://..." as the
    // security asks.
    std::string url(std::string_view path) const;
    // The test CA, DER-encoded, for a client's extra roots.
    const std::vector<std::uint8_t>& ca_der() const { return ca_der_; }
    std::vector<FtpCommand> commands() const;
    // vsftpd's own log, for a failing test to show what the server saw.
    std::string log() const;

  private:
    VsftpdServer() = default;
    std::string config(std::uint16_t port) const;

    FtpSecurity security_ = FtpSecurity::Plain;
    std::uint16_t port_ = 0;
    std::vector<std::uint8_t> ca_der_;
    std::unique_ptr<ChildProcess> process_;
};

struct FtpFaults {
    std::string user{};      // empty: anonymous logins only
    std::string password{};
    std::optional<int> rest_refusal{};  // the reply code every REST gets
    bool no_size = false;               // SIZE unknown to the server
    bool no_epsv = false;               // EPSV neither listed nor known
    int busy_logins = 0;                // the first logins answered 421
    int mdtm_step = 0;                  // seconds MDTM's answer moves on per connection
    bool silent_quit = false;           // QUIT gets no answer
    bool size_drops = false;            // SIZE closes the control connection
    int late_226 = 0;                   // seconds the end of a retrieval is told late
    std::uint64_t rate = 0;             // bytes per second of each retrieval, 0 unthrottled
};

class FtpFaultServer : public FtpFiles {
  public:
    static std::expected<std::unique_ptr<FtpFaultServer>, std::string> start(FtpFaults faults);

    std::uint16_t port() const { return port_; }
    // "ftp://127.0.0.1:PORT" + path
    std::string url(std::string_view path) const;
    std::vector<FtpCommand> commands() const;

  private:
    FtpFaultServer() = default;

    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace harvel::testing
