#pragma once
// One run of commands on an FTP control connection, as one curl transfer:
// curl connects and logs in when the connection has none yet (or the one it
// kept has died), then asks what it is told to and, for a retrieval, opens
// the data connection and hands its bytes through the bounded queue of
// StreamedTransfer. It ends with the server's closing reply read, leaving
// the control connection in the connection's share when all went well.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/ftp/control_socket.h"
#include "engine/ftp/ftp_fault.h"
#include "engine/ftp/ftp_replies.h"
#include "engine/http/client_share.h"
#include "engine/http/socket_binding.h"
#include "engine/http/streamed_transfer.h"

namespace harvel::engine {

struct FtpTarget;
class FtpConnection;

struct FtpCommands {
    enum class Kind : std::uint8_t {
        Login,      // nothing but the login, in the server's first folder
        Questions,  // the file's size (SIZE) and restart support (REST 0), no data
        Retrieval,  // RETR, after REST when `offset` is not 0
    };
    Kind kind = Kind::Retrieval;
    std::uint64_t offset = 0;
    bool features = false;       // Questions: FEAT first
    bool modified_time = false;  // Questions: MDTM too
    // The connection is logged in already: any failure loses it, none is a
    // failure to connect.
    bool after_login = false;
};

// What the server told; complete once the exchange has ended.
struct FtpAnswers {
    std::optional<std::uint64_t> size;
    std::optional<std::chrono::system_clock::time_point> modified;
    bool restart = false;     // REST was accepted
    bool lists_epsv = false;  // FEAT listed EPSV
    bool logged_in = false;   // this exchange opened its own control connection
};

class FtpExchange final : public StreamedTransfer {
  public:
    // Starts at once. The connection must not be used by another exchange
    // until this one has ended.
    static std::shared_ptr<FtpExchange> start(std::shared_ptr<const FtpTarget> target,
                                              const FtpConnection& connection,
                                              FtpCommands commands);
    ~FtpExchange() override;

    FtpAnswers answers() const;
    // Why it ended badly; Cancelled when its reader ended it.
    DownloadError error() const;
    // It ran to its end without a failure.
    bool completed() const;

  private:
    FtpExchange(std::shared_ptr<const FtpTarget> target, const FtpConnection& connection,
                FtpCommands commands);

    // Transfer thread.
    std::expected<void, ClientError> set_options(CURL* easy) override;
    void set_data_mode(CURL* easy);
    std::expected<void, ClientError> set_tls(CURL* easy);
    void header_data(std::string_view data) override;
    std::optional<Clock::time_point> rerun_at() const override;
    std::expected<TransferHead, ClientError> read_head() override;
    ClientError failure(CURLcode result) override;
    ClientError silence_failure() override;
    void on_ended(const std::expected<void, ClientError>& outcome) override;
    void on_released() override;
    FtpAnswers collect_answers();
    std::string address() const;

    static curl_socket_t open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int prepare_socket(void* self, curl_socket_t socket, curlsocktype purpose);

    const std::shared_ptr<const FtpTarget> target_;
    const std::shared_ptr<ClientShare> share_;
    const std::shared_ptr<ControlSocket> socket_;
    const std::vector<std::string> pins_;
    const FtpCommands commands_;
    const bool epsv_;

    // Transfer thread only.
    curl_slist* pin_list_ = nullptr;
    curl_slist* quote_list_ = nullptr;
    std::string url_;
    SocketBinding binding_;
    FtpReplies replies_;

    mutable std::mutex mutex_;
    FtpAnswers answers_;
    std::optional<FtpFault> fault_;
    bool completed_ = false;
};

}  // namespace harvel::engine
