#pragma once
// Shared by the tests of the disk side of a download: a scripted response
// body, a download context over a real part file, and a byte pattern to check
// files against.

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/download.h"
#include "engine/request/download_context.h"
#include "engine/request/response_body.h"
#include "engine/tests/rig/runtime.h"
#include "engine/transfer/part_file.h"
#include "testing/temp_folder.h"

namespace harvel::engine::test {

// A body that answers the steps it was given, in order, then the end.
class ScriptedBody final : public ResponseBody {
public:
    struct End {};
    using Step = std::variant<Chunk, DownloadError, End>;

    explicit ScriptedBody(std::vector<Step> steps, std::optional<std::uint64_t> length = {})
        : steps_(steps.begin(), steps.end()), length_(length) {}

    Kind kind() const override { return Kind::Plain; }
    std::optional<std::uint64_t> exact_length() const override { return length_; }
    asio::awaitable<BodyRead> next_chunk(const CancellationToken&) override {
        if (steps_.empty() || std::holds_alternative<End>(steps_.front()))
            co_return std::optional<Chunk>();
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (auto* error = std::get_if<DownloadError>(&step)) co_return std::unexpected(*error);
        co_return std::optional<Chunk>(std::move(std::get<Chunk>(step)));
    }
    asio::awaitable<void> release(bool, const CancellationToken&) override { co_return; }

private:
    std::deque<Step> steps_;
    std::optional<std::uint64_t> length_;
};

// The byte at `offset` of every test file: never periodic on block
// boundaries, so a byte written at the wrong offset shows.
inline std::uint8_t pattern_byte(std::uint64_t offset) {
    return static_cast<std::uint8_t>((offset * 131) ^ (offset >> 9));
}

inline Chunk pattern(std::uint64_t from, std::uint64_t count) {
    Chunk bytes(count);
    for (std::uint64_t i = 0; i < count; ++i) bytes[i] = pattern_byte(from + i);
    return bytes;
}

// Where the file stops holding the pattern from `from` on: the offset of the
// first wrong byte, or of the end when it is too short; none when it holds
// exactly `count` bytes of it.
inline std::optional<std::uint64_t> pattern_mismatch(const std::filesystem::path& path,
                                                     std::uint64_t from, std::uint64_t count) {
    const std::string bytes = harvel::testing::read_file(path);
    for (std::uint64_t i = from; i < from + count; ++i) {
        if (i >= bytes.size() || static_cast<std::uint8_t>(bytes[i]) != pattern_byte(i)) return i;
    }
    return std::nullopt;
}

inline std::shared_ptr<PartFile> open_part(const std::filesystem::path& path,
                                           PartFile::Open how = PartFile::Open::CreateOrEmpty) {
    auto file = PartFile::open(path, how);
    if (!file) throw std::runtime_error("cannot open " + path.string() + ": " + file.error().text);
    return *file;
}

inline std::shared_ptr<DownloadContext> new_context(asio::io_context& io, std::uint64_t size,
                                                    std::shared_ptr<PartFile> file) {
    auto url = *Url::parse("http://127.0.0.1/file.bin");
    auto context =
        std::make_shared<DownloadContext>(io.get_executor(), CurrentRequest{url, {}, {}, 0});
    context->options = DownloadOptions::defaults();
    context->shared = std::make_shared<DownloadShared>(url);
    context->part_file = std::move(file);
    context->size = size;
    return context;
}

}  // namespace harvel::engine::test
