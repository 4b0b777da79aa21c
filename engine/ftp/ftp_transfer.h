#pragma once
// An open FTP retrieval as a download reads it: the data the server sends,
// in chunks of at most 64 KiB, and the control connection it came over,
// which goes back to the download's pool when the retrieval ends well.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/request/response_body.h"

namespace harvel::engine {

struct FtpTarget;
class FtpConnection;
class FtpExchange;

class FtpTransfer final : public ResponseBody {
  public:
    FtpTransfer(std::shared_ptr<FtpTarget> target, std::unique_ptr<FtpConnection> control,
                std::shared_ptr<FtpExchange> data, std::optional<std::uint64_t> expected_length);
    ~FtpTransfer() override;

    Kind kind() const override { return Kind::Ftp; }
    // The end at the end of the data, and at every read after it. Silence
    // beyond the target's read time-out is Connection {TimedOut}, a broken
    // data connection Connection {Lost}, a bad closing reply the FtpReply.
    asio::awaitable<BodyRead> next_chunk(const CancellationToken& cancel) override;
    // The file's size less the start offset, when the size is known.
    std::optional<std::uint64_t> exact_length() const override { return expected_length_; }
    asio::awaitable<void> release(bool ended, const CancellationToken& cancel) override;

    const std::shared_ptr<FtpTarget>& target() const { return target_; }
    // Taken out when the transfer is finished.
    std::shared_ptr<FtpExchange> take_data();
    std::unique_ptr<FtpConnection> take_control();

  private:
    std::shared_ptr<FtpTarget> target_;
    std::unique_ptr<FtpConnection> control_;
    std::shared_ptr<FtpExchange> data_;
    std::optional<std::uint64_t> expected_length_;
};

// Lets go of the retrieval. curl has read the server's closing reply
// before the data's end is seen, so a retrieval read to its end (`ended`)
// gives its control connection back to the pool at once. One stopped
// before its end is cut off, and curl closes its control connection with
// it, unless the data had in fact all arrived.
void finish_ftp_transfer(FtpTransfer& transfer, bool ended);

}  // namespace harvel::engine
