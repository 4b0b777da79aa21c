// Reading the data with a cancel told apart from a failure, and the end: a
// retrieval cut short aborts its data, a completed one pools its login.

#include "engine/ftp/ftp_transfer.h"

#include "engine/ftp/ftp_connection.h"
#include "engine/ftp/ftp_exchange.h"
#include "engine/ftp/ftp_target.h"

namespace harvel::engine {

FtpTransfer::FtpTransfer(std::shared_ptr<FtpTarget> target, std::unique_ptr<FtpConnection> control,
                         std::shared_ptr<FtpExchange> data,
                         std::optional<std::uint64_t> expected_length)
    : target_(std::move(target)),
      control_(std::move(control)),
      data_(std::move(data)),
      expected_length_(expected_length) {}

FtpTransfer::~FtpTransfer() {
    // The data's handle goes before the connection's share: the transfer
    // thread runs the two in the order asked.
    if (data_) data_->abort();
}

asio::awaitable<BodyRead> FtpTransfer::next_chunk(const CancellationToken& cancel) {
    if (!data_) co_return std::optional<Chunk>();
    auto reading = data_->next_chunk(cancel);
    ChunkResult chunk = co_await std::move(reading);
    if (chunk) co_return std::move(*chunk);
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    co_return std::unexpected(data_->error());
}

asio::awaitable<void> FtpTransfer::release(bool ended, const CancellationToken&) {
    finish_ftp_transfer(*this, ended);
    co_return;
}

std::shared_ptr<FtpExchange> FtpTransfer::take_data() { return std::move(data_); }

std::unique_ptr<FtpConnection> FtpTransfer::take_control() { return std::move(control_); }

void finish_ftp_transfer(FtpTransfer& transfer, bool ended) {
    const std::shared_ptr<FtpExchange> data = transfer.take_data();
    std::unique_ptr<FtpConnection> control = transfer.take_control();
    if (!data) return;
    if (!ended && !data->completed()) {
        data->abort();
        return;
    }
    if (control && data->completed()) transfer.target()->pool.put_back(std::move(control));
}

}  // namespace harvel::engine
