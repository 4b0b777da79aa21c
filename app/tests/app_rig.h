#pragma once
// What the application's tests read back (a file's SHA-256 to compare with
// the loopback server's source, whether a row's log holds a line, the
// application logger's lines) and a window-less App over the loopback
// server's rig with rows aimed at it.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "app/core/app.h"
#include "app/dialogs/file_info_outcomes.h"
#include "engine/tests/rig/download.h"
#include "logging/logger.h"
#include "model/records/item.h"

namespace harvel::app::test {

inline std::string file_sha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return engine::test::sha256_hex(bytes);
}

// The torrent sources whose look-up runs, in arrival order.
inline std::vector<TorrentAdd> pending_torrents(const App& app) {
    std::vector<TorrentAdd> adds;
    for (const PendingTorrentAdd& pending : app.pending_torrent_adds) adds.push_back(pending.add);
    return adds;
}

// The ids of the open "Download complete" dialogs, in opening order.
inline std::vector<std::uint64_t> complete_dialog_ids(const App& app) {
    std::vector<std::uint64_t> ids;
    for (const CompleteDialog& dialog : app.complete_dialogs) ids.push_back(dialog.id);
    return ids;
}

inline bool log_has(const model::Item& item, std::string_view text) {
    return std::any_of(item.log.begin(), item.log.end(),
                       [text](const model::LogEntry& entry) { return entry.text == text; });
}

// The log lines of the application's logger while the test runs.
class LogLines {
public:
    explicit LogLines(std::string_view target = "harvel::app")
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), log_(logging::logger(target)) {
        sink_->set_pattern("%l %v");
        log_->sinks().push_back(sink_);
        level_ = log_->level();
        log_->set_level(spdlog::level::debug);
    }
    ~LogLines() {
        std::erase(log_->sinks(), sink_);
        log_->set_level(level_);
    }
    bool has(std::string_view text) const {
        const auto lines = sink_->last_formatted();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::size_t count(std::string_view text) const {
        const auto lines = sink_->last_formatted();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> log_;
    spdlog::level::level_enum level_;
};

// A clock the test moves: the steady instants and the local wall clock
// step only when told.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t local_secs = 0) : local_(local_secs) {}
    Instant now() const override { return now_; }
    std::int64_t local_now_secs() const override { return local_; }
    std::int64_t unix_now_secs() const override { return std::max<std::int64_t>(local_, 0); }
    void advance(std::chrono::seconds by) {
        now_ += by;
        local_ += by.count();
    }
    void set_local(std::int64_t local_secs) { local_ = local_secs; }

private:
    // Far enough from the epoch that "30 s before" exists.
    Instant now_ = Instant{} + std::chrono::hours(24);
    std::int64_t local_;
};

class AppRig : public engine::test::DownloadRig {
protected:
    // Changes what the next `make_app` builds its App with.
    std::function<void(AppLinks&)> adjust_links;
    // The last App's end of its request channel, for a channel server.
    std::optional<ipc::RequestSender> request_sender;
    std::unique_ptr<App> make_app(model::store::LoadedList list = {}, std::shared_ptr<Clock> clock = system_clock(),
                                  bool with_window = false, std::shared_ptr<FrameContext> ctx = nullptr) {
        // A torrent source's look-up starts a session: it stays on this computer.
        setenv("QRV_TEST_TORRENT_LOOPBACK", "", 0);
        // The loopback server stands in for the sites pages, services and
        // feeds name.
        setenv("QRV_TEST_LOOPBACK_LINKS", "", 0);
        auto [sender, receiver] = ipc::make_request_channel();
        request_sender = sender;
        if (!ctx) ctx = std::make_shared<HeadlessContext>();
        AppLinks links{runtime->executor(), std::move(ctx), std::move(receiver)};
        links.clock = std::move(clock);
        links.has_window = with_window;
        links.list_path = folder.path() / "downloads.json";
        links.rss_path = folder.path() / "rss.json";
        // A torrent session keeps its records there: never in the user's data folder.
        links.torrents_folder = folder.path() / "torrents";
        if (adjust_links) adjust_links(links);
        auto app = App::create(std::move(links), std::move(list));
        app->windowless = !with_window;
        // A row given no folder of its own lands in the rig's, never in the
        // Downloads folder of whoever runs the tests.
        app->downloads_folder = folder.path() / "Downloads";
        return app;
    }
    model::Item& add_row(App& app, const std::string& target, const std::string& name = "file.bin") {
        auto url = engine::test::url_of(server->url(target));
        app.items.push_back(model::Item::create(app.next_id++, url, folder.path() / name, {}));
        return app.items.back();
    }
    // Frames until a video or gallery row's start found its tools (or
    // found none), which it looks for off the window thread.
    static void tools_found(App& app, std::uint64_t id) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (app.waits_for_tools(id) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.run_command();
        }
        ASSERT_FALSE(app.waits_for_tools(id)) << "the tools were never found";
    }
    // Ticks until the row no longer runs (or the test's patience ends).
    void tick_until_idle(App& app, std::uint64_t id, std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        do {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (app.is_running(id) && std::chrono::steady_clock::now() < give_up);
        app.run_command();
    }
    // Starts a slow row of the whole file and stops it once a quarter is in.
    void stop_a_quarter_in(App& app, std::uint64_t id) {
        app.start_download(id, false);
        while (app.is_running(id) && app.find_item(id)->downloaded < engine::test::file_size / 4) {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        app.stop_download(id);
        tick_until_idle(app, id);
    }
    // A row of the server's throttled file, stopped once a quarter is in.
    std::uint64_t stopped_part_way(App& app, const std::string& name = "file.bin") {
        const std::uint64_t id = add_row(app, "/file.bin?rate=300000", name).id;
        stop_a_quarter_in(app, id);
        return id;
    }
    // Frames of "Download File Info" until the server's answer is in
    // (generous: a loaded run).
    static FileInfoDialog& file_info_answered(App& app) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        FileInfoDialog* dialog = file_info_frame(app);
        while (dialog && dialog->probe_result.state == ProbeResult::State::pending &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog = file_info_frame(app);
        }
        return *dialog;
    }
    std::vector<std::string> heads_for(std::string_view path) const {
        std::vector<std::string> heads;
        for (const auto& record : server->requests()) {
            if (record.raw_head.find(std::string(path)) != std::string::npos) heads.push_back(record.raw_head);
        }
        return heads;
    }
};

}  // namespace harvel::app::test
