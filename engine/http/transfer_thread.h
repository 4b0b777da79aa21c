#pragma once
// A curl multi handle driven by its own thread: "qrv-transfer" for HTTP,
// and "qrv-ftp" for FTP, whose closing replies curl reads blocking the
// thread, so a silent FTP server never holds back an HTTP transfer. Every
// curl call on an easy handle happens on its thread: other threads hand it
// commands through a locked queue, and the thread wakes from
// curl_multi_poll to run them.

#include <curl/curl.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace harvel::engine {

// One easy handle while it is in the multi. Called on the transfer thread.
class Transfer {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~Transfer() = default;
    // curl is done with the transfer (the handle is still in the multi).
    virtual void on_done(CURLcode result) = 0;
    // When the transfer is to be ended for silence; nothing while no limit runs.
    virtual std::optional<Clock::time_point> deadline() const = 0;
    virtual void on_deadline() = 0;
    // When curl must run again though no socket it watches may have news;
    // nothing: its own timers and the deadline are enough.
    virtual std::optional<Clock::time_point> rerun_at() const;
    // After each of curl's rounds, for what the round's callbacks left to do.
    virtual void after_round() {}
};

class TransferThread {
  public:
    using Command = std::move_only_function<void()>;

    // Started on first use; stopped and joined at exit.
    static TransferThread& instance();
    static TransferThread& ftp_instance();

    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;
    ~TransferThread();

    // Any thread. Commands run in the order posted.
    void post(Command command);

    // Transfer thread only.
    bool add(CURL* easy, std::shared_ptr<Transfer> transfer);
    // Takes the handle out of the multi and lets go of its Transfer.
    void remove(CURL* easy);

  private:
    explicit TransferThread(const char* name);
    void run();
    void run_commands();
    void drain_commands();  // until none is left, for the destructor
    void finish_done_transfers();
    void end_silent_transfers();
    int poll_timeout_ms() const;

    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> transfers_;

    std::mutex mutex_;
    std::deque<Command> commands_;
    bool stopping_ = false;

    const char* name_;
    std::thread thread_;
};

}  // namespace harvel::engine
