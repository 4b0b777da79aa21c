#pragma once
// A background writer with one thread, started by a request and ended after
// a few idle seconds: the window thread hands it a path and bytes and never
// waits for the disk.
// It holds one pending request; a newer one replaces it, so a burst of
// saves costs at most two writes. The list file and the feed file each have
// one ("list saver", "rss saver"). A request may carry what waits for it to
// reach the disk; a newer request that replaces it holds everything it
// held, so those waits go with the newer one.

#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "i18n/atomic_save.h"
#include "i18n/io_error.h"

namespace harvel::model::store {

using WriteFunction =
    std::function<std::expected<void, i18n::IoError>(const std::filesystem::path&, const i18n::SaveContent&)>;

struct SaveOutcome {
    enum class Kind : std::uint8_t { NothingNew, Written, Failed };
    Kind kind = Kind::NothingNew;
    std::string error;  // the failed write's text

    bool operator==(const SaveOutcome&) const = default;
};

// Told on the saver's thread once the write that holds a request has ended,
// with its outcome (Written or Failed). It must not wait.
using SaveDone = std::function<void(const SaveOutcome&)>;
// Run on the saver's thread before the write that holds a request, whether
// that write then works or not. It must not wait for anything but the disk.
using SaveFirst = std::function<void()>;

// How long the thread waits for a further request before it ends.
inline constexpr std::chrono::seconds saver_idle_end{5};

class Saver : public std::enable_shared_from_this<Saver> {
public:
    // A saver whose thread goes under `thread_name`. When no thread can be
    // made, a request is written inside `submit` instead, so nothing handed
    // over is lost.
    static std::shared_ptr<Saver> spawn(std::string thread_name, WriteFunction write,
                                        std::chrono::milliseconds idle_end = saver_idle_end);

    // Puts this request in place of one the thread has not taken yet.
    void submit(std::filesystem::path path, std::string bytes);
    // The same for bytes that `content` gives part by part on the saver's
    // thread, so that putting a long text together costs the window thread
    // nothing and no whole copy of it is ever made. `content` must only
    // read what nothing changes any more.
    void submit(std::filesystem::path path, i18n::SaveContent content);
    // The same, with `done` told once the write that holds it has ended,
    // and `first` run before that write.
    void submit(std::filesystem::path path, i18n::SaveContent content, std::vector<SaveDone> done,
                std::vector<SaveFirst> first = {});

    // The outcome since the last call; nothing new in its place.
    SaveOutcome take_outcome();

    // True once nothing is pending and no write runs; false when `deadline`
    // passes first.
    bool wait_idle(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

    // True while its thread is alive.
    bool has_thread();

    Saver(std::string thread_name, WriteFunction write, std::chrono::milliseconds idle_end)
        : thread_name_(std::move(thread_name)), write_(std::move(write)), idle_end_(idle_end) {}

private:
    struct Request {
        std::filesystem::path path;
        i18n::SaveContent content;
        std::vector<SaveDone> done;
        std::vector<SaveFirst> first;
    };

    void run();
    void write_one(Request request);

    const std::string thread_name_;
    const WriteFunction write_;
    const std::chrono::milliseconds idle_end_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Request> pending_;
    bool busy_ = false;
    bool thread_ = false;  // alive, or started and about to take a request
    SaveOutcome outcome_;
};

}  // namespace harvel::model::store
