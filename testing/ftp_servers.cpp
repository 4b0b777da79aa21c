// vsftpd's configuration made per run, the pyftpdlib fault script kept here
// as text, and each server's log read back into commands by session.

#include "testing/ftp_servers.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "testing/test_pki.h"

namespace harvel::testing {
namespace {

// The script of the fault server. Each option turns one fault on; every
// command is written to the command log as "<session> <line>".
constexpr std::string_view fault_script = R"PY(
import argparse, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--commands", required=True)
parser.add_argument("--login-file")
parser.add_argument("--rest-refusal", type=int, default=0)
parser.add_argument("--no-size", action="store_true")
parser.add_argument("--no-epsv", action="store_true")
parser.add_argument("--busy-logins", type=int, default=0)
parser.add_argument("--mdtm-step", type=int, default=0)
parser.add_argument("--silent-quit", action="store_true")
parser.add_argument("--size-drops", action="store_true")
parser.add_argument("--late-226", type=int, default=0)
parser.add_argument("--rate", type=int, default=0)
options = parser.parse_args()

log = open(options.commands, "a", buffering=1)
hidden = set()
if options.no_size:
    hidden.add("SIZE")
if options.no_epsv:
    hidden.add("EPSV")

class Handler(FTPHandler):
    sessions = 0
    busy_left = options.busy_logins
    proto_cmds = {name: entry for name, entry in FTPHandler.proto_cmds.items() if name not in hidden}

    def on_connect(self):
        Handler.sessions += 1
        self.session = Handler.sessions

    def pre_process_command(self, line, cmd, arg):
        log.write("%d %s\n" % (self.session, "PASS ****" if cmd == "PASS" else line))
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_USER(self, line):
        if Handler.busy_left > 0:
            Handler.busy_left -= 1
            self.respond("421 Too many users, try again later.")
            self.close_when_done()
            return
        return FTPHandler.ftp_USER(self, line)

    def ftp_QUIT(self, line):
        if options.silent_quit:
            return
        return FTPHandler.ftp_QUIT(self, line)

    def respond(self, resp, logfun=None):
        # The data connection has closed; the server goes quiet before it
        # says the retrieval is complete.
        if options.late_226 and resp.startswith("226"):
            self.ioloop.call_later(options.late_226, FTPHandler.respond, self, resp)
            return
        return FTPHandler.respond(self, resp) if logfun is None else FTPHandler.respond(self, resp, logfun)

    def ftp_SIZE(self, path):
        if options.size_drops:
            self.close()
            return
        return FTPHandler.ftp_SIZE(self, path)

    def ftp_REST(self, line):
        if options.rest_refusal:
            self.respond("%d Restarting is not supported here." % options.rest_refusal)
            return
        return FTPHandler.ftp_REST(self, line)

    def ftp_MDTM(self, path):
        if not options.mdtm_step:
            return FTPHandler.ftp_MDTM(self, path)
        stamp = 1700000000 + options.mdtm_step * self.session
        self.respond("213 " + time.strftime("%Y%m%d%H%M%S", time.gmtime(stamp)))

authorizer = DummyAuthorizer()
if options.login_file:
    with open(options.login_file) as login:
        user, password = login.read().split("\n")[:2]
    authorizer.add_user(user, password, options.root, perm="elr")
else:
    authorizer.add_anonymous(options.root, perm="elr")
Handler.authorizer = authorizer
Handler.banner = "ready"
Handler.auth_failed_timeout = 0
if options.rate:
    class SlowData(ThrottledDTPHandler):
        write_limit = options.rate
    Handler.dtp_handler = SlowData
FTPServer(("127.0.0.1", options.port), Handler).serve_forever()
)PY";

// Explicit TLS starts in plain FTP and upgrades the control connection, implicit TLS encrypts from
// the first byte, and clients tell the two apart by the scheme alone. The return after the switch
// serves only values outside the enumerators.
std::string scheme_of(FtpSecurity security) {
    switch (security) {
        case FtpSecurity::Plain: return "ftp";
        case FtpSecurity::ExplicitTls: return "ftpes";
        case FtpSecurity::ImplicitTls: return "ftps";
    }
    return "ftp";
}

// A file that cannot be opened gives an empty list, not an error, so a log not yet created reads
// as no commands. A last line without its newline is returned too, which means a line caught while
// being written may come back cut.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The verb is compared exactly, case included, and the matches keep their order and their
// sessions.
std::vector<FtpCommand> commands_named(const std::vector<FtpCommand>& commands,
                                       std::string_view verb) {
    std::vector<FtpCommand> named;
    for (const FtpCommand& command : commands) {
        const std::string_view line = command.line;
        // "RETR file.bin" is cut to "RETR". A bare "QUIT" has no space, so find gives npos and
        // substr keeps the whole line.
        if (line.substr(0, line.find(' ')) == verb) named.push_back(command);
    }
    return named;
}

// root_ is built from folder_, which works because folder_ is declared first and so is constructed
// first.
FtpFiles::FtpFiles() : root_(folder_.path() / "files") {
    std::filesystem::create_directory(root_);
    // Readable by the unprivileged user a server may switch to.
    ::chmod(folder_.path().c_str(), 0755);
    ::chmod(root_.c_str(), 0755);
}

// The name may hold subfolders, as "a/b.bin", and these are created on the way. It must be
// relative: joined to root_, an absolute path would replace it.
void FtpFiles::put(std::string_view name, std::string_view bytes) const {
    const auto file = root_ / name;
    std::filesystem::create_directories(file.parent_path());
    write_file(file, bytes);
}

// Everything the child reads is put in the private folder before it is launched. On failure the
// half-built server is dropped and the caller gets the error text together with what the process
// printed.
std::expected<std::unique_ptr<VsftpdServer>, std::string> VsftpdServer::start(
    FtpSecurity security) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<VsftpdServer> server(new VsftpdServer());
    server->security_ = security;
    const auto& base = server->folder_.path();
    std::filesystem::create_directory(base / "empty");
    // The CA lives only inside this block. What outlasts it is the leaf certificate and key on
    // disk, at the paths config() names, and the CA certificate in ca_der_, which a client needs
    // to verify the server.
    if (security != FtpSecurity::Plain) {
        const TestCa ca("Harvel test CA");
        const TestCertificate leaf = ca.issue(LeafOptions{});
        server->ca_der_ = ca.der();
        server->folder_.write("server.crt", leaf.certificate_pem());
        server->folder_.write("server.key", leaf.key_pem());
    }
    const auto log = base / "output.log";
    // The configuration holds the port, so it can be written only in this callback, once a port
    // has been picked. The callback returns the arguments for vsftpd, here just the path of that
    // file.
    auto process = start_on_free_port("vsftpd", log, server->port_, [&](std::uint16_t port) {
        server->folder_.write("vsftpd.conf", server->config(port));
        return std::vector<std::string>{(base / "vsftpd.conf").string()};
    });
    if (!process) return std::unexpected(process.error() + ": " + read_file(log));
    // process_ belongs to the derived class and folder_ to the base, so the process object is
    // destroyed before the folder its child works in.
    server->process_ = std::move(*process);
    return server;
}

// Gives the text of vsftpd.conf: a common part, then the TLS settings if asked for. vsftpd accepts
// no spaces around the equals sign. commands() depends on log_ftp_protocol=YES together with
// xferlog_std_format=NO, since vsftpd logs the protocol exchange only when the standard transfer
// format is off.
std::string VsftpdServer::config(std::uint16_t port) const {
    const auto& base = folder_.path();
    // Run as whoever starts it, without privilege separation: no system
    // user or chroot folder to set up, as root or not.
    std::string config =
        "listen=YES\n"
        "listen_address=127.0.0.1\n"
        "listen_port=" + std::to_string(port) + "\n"
        "background=NO\n"
        "run_as_launching_user=YES\n"
        "seccomp_sandbox=NO\n"
        "anonymous_enable=YES\n"
        "local_enable=NO\n"
        "write_enable=NO\n"
        "anon_root=" + root().string() + "\n"
        "secure_chroot_dir=" + (base / "empty").string() + "\n"
        "connect_from_port_20=NO\n"
        "pasv_enable=YES\n"
        "port_enable=YES\n"
        "xferlog_enable=YES\n"
        "xferlog_std_format=NO\n"
        "xferlog_file=" + (base / "xfer.log").string() + "\n"
        "vsftpd_log_file=" + (base / "vsftpd.log").string() + "\n"
        "log_ftp_protocol=YES\n";
    // Plain servers stop here, as start() writes no certificate or key for them and the settings
    // below name both files.
    if (security_ == FtpSecurity::Plain) return config;
    // vsftpd's own default stays: a data connection must resume the TLS
    // session of its control connection.
    config +=
        "ssl_enable=YES\n"
        "allow_anon_ssl=YES\n"
        "force_anon_logins_ssl=YES\n"
        "force_anon_data_ssl=YES\n"
        "require_ssl_reuse=YES\n"
        "rsa_cert_file=" + (base / "server.crt").string() + "\n"
        "rsa_private_key_file=" + (base / "server.key").string() + "\n";
    // Implicit TLS is the explicit setup plus this one switch; without it vsftpd waits for the
    // client to ask for TLS.
    if (security_ == FtpSecurity::ImplicitTls) config += "implicit_ssl=YES\n";
    return config;
}

std::string VsftpdServer::url(std::string_view path) const {
    return scheme_of(security_) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string VsftpdServer::log() const { return read_file(folder_.path() / "vsftpd.log"); }

// Lines such as: ... [pid 27704] [ftp] FTP command: Client "127.0.0.1", "USER anonymous"
std::vector<FtpCommand> VsftpdServer::commands() const {
    std::vector<FtpCommand> commands;
    constexpr std::string_view marker = "FTP command: Client \"";
    for (const std::string& line : lines_of(folder_.path() / "vsftpd.log")) {
        const auto pid = line.find("[pid ");
        const auto at = line.find(marker);
        // The log also holds connects, replies and transfers; lines without a pid or the marker
        // are passed over.
        if (pid == std::string::npos || at == std::string::npos) continue;
        const auto pid_end = line.find(']', pid);
        // The search starts behind the marker, inside the client address, so the first match is
        // the separator between address and command.
        const auto open = line.find("\", \"", at + marker.size());
        // The closing quote is required, so a last line still being written is skipped and not
        // reported as a shortened command. back() has a character to read, since the marker was
        // found in the line.
        if (pid_end == std::string::npos || open == std::string::npos || line.back() != '"') continue;
        // The pid serves as the session. In "[pid 27704]" the 5 skips "[pid " and leaves "27704".
        // For the command, 4 skips the separator and 5 also takes off the closing quote, leaving
        // "USER anonymous".
        commands.push_back({line.substr(pid + 5, pid_end - pid - 5),
                            line.substr(open + 4, line.size() - open - 5)});
    }
    return commands;
}

// Turns the faults into options of the Python script, which is written to the private folder and
// run from there. Faults that are off are either left out or passed as 0, which the script treats
// the same way.
std::expected<std::unique_ptr<FtpFaultServer>, std::string> FtpFaultServer::start(
    FtpFaults faults) {
    std::unique_ptr<FtpFaultServer> server(new FtpFaultServer());
    const auto& base = server->folder_.path();
    const auto script = server->folder_.write("fault_server.py", fault_script);
    // The password goes through a file in the private folder, not the
    // command line.
    std::vector<std::string> options{script.string(), "--root", server->root().string(),
                                     "--commands", (base / "commands.log").string()};
    if (!faults.user.empty()) {
        options.push_back("--login-file");
        // User first, then password, one per line, as the script reads them. Neither may contain a
        // newline. Without a user the script allows anonymous logins and the password is ignored.
        options.push_back(server->folder_.write("login", faults.user + "\n" + faults.password).string());
    }
    // An unset value leaves REST working. So does a set 0, because the script tests the code for
    // being non-zero.
    if (faults.rest_refusal) {
        options.push_back("--rest-refusal");
        options.push_back(std::to_string(*faults.rest_refusal));
    }
    // These options are bare switches in the script and take no value.
    if (faults.no_size) options.push_back("--no-size");
    if (faults.no_epsv) options.push_back("--no-epsv");
    if (faults.silent_quit) options.push_back("--silent-quit");
    if (faults.size_drops) options.push_back("--size-drops");
    if (faults.late_226 != 0) {
        options.push_back("--late-226");
        options.push_back(std::to_string(faults.late_226));
    }
    if (faults.rate != 0) {
        options.push_back("--rate");
        options.push_back(std::to_string(faults.rate));
    }
    // busy_logins counts over all connections together: with 2, the first two USER commands get
    // 421 and the third goes through. mdtm_step is multiplied by the session number: with 10, the
    // first connection sees a time 10 seconds past the script's base, the second 20.
    options.push_back("--busy-logins");
    options.push_back(std::to_string(faults.busy_logins));
    options.push_back("--mdtm-step");
    options.push_back(std::to_string(faults.mdtm_step));
    const auto log = base / "output.log";
    // The system folders come first: Debian's own interpreter, which has
    // the pyftpdlib package, wins over any other on PATH.
    auto process = start_on_free_port("python3", log, server->port_, [&](std::uint16_t port) {
        // Works on a copy, so that another call with a new port would not find an earlier --port
        // in the list.
        std::vector<std::string> arguments = options;
        arguments.push_back("--port");
        arguments.push_back(std::to_string(port));
        return arguments;
    });
    if (!process) return std::unexpected(process.error() + ": " + read_file(log));
    server->process_ = std::move(*process);
    return server;
}

std::string FtpFaultServer::url(std::string_view path) const {
    return "ftp://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Reads the script's own command log, in which passwords are already masked and sessions are
// numbered from 1 in order of connection.
std::vector<FtpCommand> FtpFaultServer::commands() const {
    std::vector<FtpCommand> commands;
    for (const std::string& line : lines_of(folder_.path() / "commands.log")) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        // Only the first space separates: "3 RETR my file.bin" gives session "3" and the line
        // "RETR my file.bin".
        commands.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return commands;
}

}  // namespace harvel::testing
