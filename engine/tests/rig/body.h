#pragma once
// Reading a whole response body in tests, whatever carried it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "engine/request/response_body.h"

namespace harvel::engine::test {

struct Drained {
    std::string bytes{};
    std::optional<DownloadError> error{};
    bool ended = false;
    std::size_t largest_chunk = 0;
};

// Reads until `enough` bytes arrived, the end, or a failure.
inline asio::awaitable<Drained> drain(ResponseBody& body, CancellationToken cancel,
                                      std::size_t enough = SIZE_MAX) {
    Drained drained;
    while (drained.bytes.size() < enough) {
        auto reading = next_chunk_or_cancel(body, cancel);
        BodyRead chunk = co_await std::move(reading);
        if (!chunk) {
            drained.error = chunk.error();
            co_return drained;
        }
        if (!*chunk) {
            drained.ended = true;
            co_return drained;
        }
        drained.largest_chunk = std::max(drained.largest_chunk, (*chunk)->size());
        drained.bytes.append((*chunk)->begin(), (*chunk)->end());
    }
    co_return drained;
}

}  // namespace harvel::engine::test
