// Setting curl up for one run (path encoding, passive or active data, TLS on
// both connections, FEAT) and reading back what the server answered.

#include "engine/ftp/ftp_exchange.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cctype>

#include "engine/ftp/ftp_connection.h"
#include "engine/ftp/ftp_target.h"
#include "engine/http/block_pool.h"
#include "engine/http/curl_error.h"
#include "engine/http/curl_slist.h"
#include "engine/http/curl_tls.h"

namespace harvel::engine {
namespace {

using Kind = FtpCommands::Kind;

// How often curl runs while a retrieval waits for the replies before its
// data: a few round trips at most.
constexpr std::chrono::milliseconds command_poll{20};
// As much as the HTTP client's bodies hold: two blocks.
constexpr std::size_t queue_bytes = 2 * BlockPool::block_bytes;

// Every byte but the unreserved ones and "/" percent-encoded: curl reads
// ";type=" in an FTP path as a transfer mode, "?" and "#" would end it.
std::string encoded_path(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

ClientError build_error(std::string text) {
    return client_failure(ClientError::Category::Build, {std::move(text)});
}

}  // namespace

std::shared_ptr<FtpExchange> FtpExchange::start(std::shared_ptr<const FtpTarget> target,
                                                const FtpConnection& connection,
                                                FtpCommands commands) {
    std::shared_ptr<FtpExchange> exchange(
        new FtpExchange(std::move(target), connection, commands));
    exchange->launch();
    return exchange;
}

FtpExchange::FtpExchange(std::shared_ptr<const FtpTarget> target, const FtpConnection& connection,
                         FtpCommands commands)
    : StreamedTransfer(queue_bytes, target->read_timeout, TransferThread::ftp_instance()),
      target_(std::move(target)),
      share_(connection.share()),
      socket_(connection.socket()),
      pins_(connection.pins()),
      commands_(commands),
      epsv_(target_->epsv.load()),
      binding_{.adapter = target_->adapter, .public_only = target_->public_peers_only} {}

FtpExchange::~FtpExchange() {
    // Here, not in the base: the lists go once the handle that points at
    // them is gone.
    release_handle();
}

FtpAnswers FtpExchange::answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

DownloadError FtpExchange::error() const {
    std::lock_guard lock(mutex_);
    if (!fault_) return DownloadError::Cancelled{};
    return ftp_error_of(*fault_);
}

bool FtpExchange::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

std::string FtpExchange::address() const {
    const FtpTarget& target = *target_;
    const std::string host = target.ascii_host.find(':') != std::string::npos
                                 ? "[" + target.ascii_host + "]"
                                 : target.ascii_host;
    const std::string path = commands_.kind == Kind::Login ? "" : encoded_path(target.path);
    const char* scheme = target.mode == FtpSecurity::Implicit ? "ftps" : "ftp";
    return std::string(scheme) + "://" + host + ":" + std::to_string(target.port) + "/" + path;
}

std::expected<void, ClientError> FtpExchange::set_options(CURL* easy) {
    const FtpTarget& target = *target_;
    url_ = address();
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, share_->handle());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(easy, CURLOPT_USERNAME, target.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, target.password.c_str());
    // One CWD to the file's folder, then the file by its name: what servers
    // handle best, and a reused connection already there skips the CWD.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(target.connect_timeout.count()));
    // curl 7.88 counts the wait for each reply in whole seconds.
    const auto reply_wait = std::chrono::ceil<std::chrono::seconds>(target.command_timeout);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(std::max<std::int64_t>(reply_wait.count(), 1)));

    for (const std::string& pin : pins_) {
        if (!append(pin_list_, pin)) return std::unexpected(build_error("out of memory"));
    }
    curl_easy_setopt(easy, CURLOPT_RESOLVE, pin_list_);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &FtpExchange::open_socket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &FtpExchange::prepare_socket);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &ControlSocket::close);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, nullptr);
    // An unset CURLOPT_PROXY makes curl read ftp_proxy and friends.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    set_data_mode(easy);

    switch (commands_.kind) {
        case Kind::Login:
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            break;
        case Kind::Questions:
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(easy, CURLOPT_FILETIME, commands_.modified_time ? 1L : 0L);
            // "*": a server that knows no FEAT does not fail the questions.
            if (commands_.features) {
                if (!append(quote_list_, "*FEAT")) return std::unexpected(build_error("out of memory"));
                curl_easy_setopt(easy, CURLOPT_QUOTE, quote_list_);
            }
            break;
        case Kind::Retrieval:
            if (commands_.offset > 0) {
                curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE,
                                 static_cast<curl_off_t>(commands_.offset));
            }
            break;
    }
    return set_tls(easy);
}

void FtpExchange::set_data_mode(CURL* easy) {
    const FtpTarget& target = *target_;
    if (!target.passive) {
        // "-": the local address of the control connection, which the
        // server can already reach.
        curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS,
                         static_cast<long>(target.command_timeout.count()));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, epsv_ ? 1L : 0L);
    // The address in a PASV reply is often a private one the server does
    // not know is not reachable: its port on the control connection's peer.
    curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
}

std::expected<void, ClientError> FtpExchange::set_tls(CURL* easy) {
    const FtpTarget& target = *target_;
    if (target.mode == FtpSecurity::Plain) {
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
        return {};
    }
    if (!target.tls) return std::unexpected(build_error("no roots to check the server with"));
    // Control and data connections both secured, or no transfer at all.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    set_tls_defaults(easy);
    trust_only(easy, target.tls.get());
    return {};
}

void FtpExchange::header_data(std::string_view data) {
    replies_.add_line(data);
    // The server accepted the retrieval: the data connection is about to
    // open. A refused REST or RETR never gets this far.
    if (commands_.kind == Kind::Retrieval && !head_sent() && replies_.transfer_opened()) {
        deliver_head(read_head());
    }
}

std::optional<Transfer::Clock::time_point> FtpExchange::rerun_at() const {
    // Once curl has a data connection under way it watches that connection
    // alone until it is fully up; but a TLS data connection only completes
    // once RETR is sent, and an active one once the server connects after
    // it. The replies to the commands before RETR wake no one: curl is run
    // again every so often until the retrieval has started.
    if (commands_.kind != Kind::Retrieval || !connected() || head_sent())
        return StreamedTransfer::rerun_at();
    return Clock::now() + command_poll;
}

std::expected<TransferHead, ClientError> FtpExchange::read_head() {
    FtpAnswers answers = collect_answers();
    TransferHead head;
    if (const auto& last = replies_.last()) head.head.status = static_cast<std::uint16_t>(last->code);
    char* ip = nullptr;
    if (curl_easy_getinfo(easy(), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && *ip) {
        head.head.remote_ip = ip;
    }
    head.connection.reused = !answers.logged_in;
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    return head;
}

FtpAnswers FtpExchange::collect_answers() {
    FtpAnswers answers;
    answers.restart = replies_.restart_accepted();
    answers.lists_epsv = replies_.lists_epsv();
    answers.logged_in = replies_.greeted();
    CURL* easy = this->easy();
    if (easy == nullptr) return answers;
    if (commands_.kind == Kind::Questions) {
        curl_off_t size = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK &&
            size >= 0) {
            answers.size = static_cast<std::uint64_t>(size);
        }
    }
    if (commands_.modified_time) {
        curl_off_t seconds = -1;
        if (curl_easy_getinfo(easy, CURLINFO_FILETIME_T, &seconds) == CURLE_OK && seconds >= 0) {
            answers.modified =
                std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
        }
    }
    return answers;
}

ClientError FtpExchange::failure(CURLcode result) {
    FtpFault fault{.code = result,
                   .detail = error_text(),
                   .reply = replies_.last(),
                   .route = binding_.refusal,
                   .socket_failure = binding_.failure,
                   .logged_in = commands_.after_login || connected()};
    curl_easy_getinfo(easy(), CURLINFO_OS_ERRNO, &fault.os_errno);
    curl_easy_getinfo(easy(), CURLINFO_SSL_VERIFYRESULT, &fault.verify_result);
    ClientError error = client_failure(ClientError::Category::Other, {fault.detail});
    error.timed_out = result == CURLE_OPERATION_TIMEDOUT;
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
    return error;
}

ClientError FtpExchange::silence_failure() {
    FtpFault fault{.code = CURLE_OPERATION_TIMEDOUT,
                   .detail = "no data for longer than the read time-out",
                   .logged_in = commands_.after_login || connected()};
    ClientError error = client_failure(ClientError::Category::Body, {fault.detail});
    error.timed_out = true;
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
    return error;
}

void FtpExchange::on_ended(const std::expected<void, ClientError>& outcome) {
    FtpAnswers answers = collect_answers();
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    completed_ = outcome.has_value();
}

void FtpExchange::on_released() {
    curl_slist_free_all(pin_list_);
    pin_list_ = nullptr;
    curl_slist_free_all(quote_list_);
    quote_list_ = nullptr;
}

curl_socket_t FtpExchange::open_socket(void* self, curlsocktype purpose, curl_sockaddr* address) {
    auto& exchange = *static_cast<FtpExchange*>(self);
    // Until curl has its control connection (connected() turns true once it
    // is up and logged in) every socket it opens is for that connection.
    const bool control = !exchange.connected();
    curl_socket_t fd = CURL_SOCKET_BAD;
    if (!exchange.target_->passive && !control) {
        // In active mode the one socket curl opens after that is the one it
        // listens on, at the control connection's own local address: there
        // is no peer to apply the adapter rules to.
        fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0) fd = CURL_SOCKET_BAD;
    } else {
        fd = open_bound_socket(&exchange.binding_, purpose, address);
    }
    if (fd != CURL_SOCKET_BAD) exchange.socket_->opened(fd, control);
    return fd;
}

int FtpExchange::prepare_socket(void*, curl_socket_t socket, curlsocktype purpose) {
    // curl takes the server's data connection with a plain accept().
    if (purpose == CURLSOCKTYPE_ACCEPT) {
        const int flags = ::fcntl(socket, F_GETFD);
        if (flags >= 0) ::fcntl(socket, F_SETFD, flags | FD_CLOEXEC);
    }
    return CURL_SOCKOPT_OK;
}

}  // namespace harvel::engine
