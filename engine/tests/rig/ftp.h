#pragma once
// Shared by the FTP tests: targets for a server's address, and readers of
// a retrieval.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ftp/ftp_client.h"
#include "engine/request/response_body.h"
#include "engine/tests/rig/body.h"
#include "engine/tests/rig/http.h"

namespace harvel::engine::test {

inline std::shared_ptr<FtpTarget> ftp_target(std::string_view address,
                                             DownloadOptions options = DownloadOptions::defaults()) {
    auto url = Url::parse(address);
    EXPECT_TRUE(url.has_value()) << address;
    auto target = ftp_target_from_url(*url, {}, options);
    EXPECT_TRUE(target.has_value()) << address << ": " << target.error().text();
    return *target;
}


// Reads a retrieval to its end and gives it back, as a worker does.
inline asio::awaitable<Drained> read_and_release(std::unique_ptr<FtpTransfer> transfer) {
    CancellationToken cancel;
    auto reading = drain(*transfer, cancel);
    Drained drained = co_await std::move(reading);
    auto releasing = transfer->release(drained.ended, cancel);
    co_await std::move(releasing);
    co_return drained;
}

inline std::string error_text(const std::optional<DownloadError>& error) {
    return error ? error->diagnostic() : "no error";
}

}  // namespace harvel::engine::test
