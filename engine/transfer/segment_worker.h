#pragma once
// One connection of a segmented download filling one job: it fetches a
// byte range of the file, checks that the server delivers that range of
// that file, passes the bytes through the speed limiters into the planner
// and the part file, and stops when its row is written, when another
// connection took the row, when it is much slower than the others, or on an
// error. Whatever ends a job, the bytes it accepted are on their way to the
// part file first, so the planner matches the file when the row goes back.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "engine/error.h"
#include "engine/request/download_context.h"
#include "engine/request/response_body.h"
#include "engine/transfer/segment_planner.h"

namespace harvel::engine {

struct WorkerJob {
    // The download's first answer, its body already flowing; only for the
    // first connection's job from byte 0, and then no request is sent.
    std::unique_ptr<ResponseBody> answer;
    std::shared_ptr<DownloadContext> context;
    // The request as it stood when the job started, shared with the
    // download's other jobs of that time.
    std::shared_ptr<const CurrentRequest> request;
    std::uint64_t from = 0;     // the first byte the job delivers
    std::uint64_t end = 0;      // one past the last byte it asks for
    std::uint64_t overlap = 0;  // bytes before `from` fetched again and compared
    WorkerId worker = 0;
    bool may_extend = false;  // the transfer may run on into following rows
};

struct WorkerDone {
    std::optional<std::uint64_t> continue_at;  // where the next job would best start
};

using WorkerOutcome = std::expected<WorkerDone, DownloadError>;

// Every wait races the context's token, which answers Cancelled.
asio::awaitable<WorkerOutcome> segment_worker(WorkerJob job);

}  // namespace harvel::engine
