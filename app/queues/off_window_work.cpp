#include "app/queues/queue_records.h"

#include <chrono>
#include <optional>
#include <thread>

#include "app/launch/named_jobs.h"
#include "app/launch/request_worker.h"
#include "app/launch/spawn.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

// The keep-awake thread answers at once unless logind is slow.
constexpr std::chrono::seconds release_patience{1};
constexpr std::chrono::milliseconds release_poll{10};

}  // namespace

void OffWindowWork::spawn_named(std::string name, std::vector<std::string> argv) {
    if (name == "rasdial") {
        launch::spawn_named(name, [] { launch::hang_up_dial_up(); });
        return;
    }
    std::string line;
    for (const auto& word : argv) line += " " + word;
    logging::logger("harvel::app")->info("job \"{}\" has nothing to run here:{}", name, line);
}

void OffWindowWork::open_in_shell(std::string path) { launch::spawn_job(path); }

void OffWindowWork::keep_awake(const KeepAwake& wish) {
    if (wish == last_wish_) return;
    last_wish_ = wish;
    if (!line_) {
        if (wish.reason == KeepAwake::Reason::None) return;  // never asked: nothing to let go
        auto started = wake::start_keep_awake();
        if (!started) return;
        line_.emplace(std::move(*started));
    }
    std::optional<std::string> reason;
    if (wish.reason == KeepAwake::Reason::Queue) reason = "queue \"" + wish.queue + "\" runs";
    if (wish.reason == KeepAwake::Reason::Downloading) reason = "downloading";
    line_->requests.send(wake::PowerRequest{std::move(reason), ++asked_});
    while (line_->answers.try_receive()) {
    }
}

void OffWindowWork::release_hold() {
    keep_awake(KeepAwake{});
    if (!line_) return;
    const auto give_up = std::chrono::steady_clock::now() + release_patience;
    while (std::chrono::steady_clock::now() < give_up) {
        while (auto answer = line_->answers.try_receive()) {
            if (answer->number == asked_) return;
        }
        std::this_thread::sleep_for(release_poll);
    }
}

OffWindowWork::OffWindowWork() = default;
OffWindowWork::~OffWindowWork() = default;

}  // namespace harvel::app
