#pragma once
// A curl multi handle driven by its own thread: "qrv-transfer" for HTTP,
// and "qrv-ftp" for FTP, whose closing replies curl reads blocking the
// thread, so a silent FTP server never holds back an HTTP transfer. Every
// curl call on an easy handle happens on its thread: other threads hand it
// commands through a locked queue, and a wake-up. The HTTP thread waits on
// an epoll set of curl's sockets and drives curl by socket
// (curl_multi_socket_action): a round costs what the sockets with news
// cost, not what every running transfer does, which with hundreds running
// was most of the program's CPU. The FTP thread, whose few transfers pass
// control connections from handle to handle, polls them all each round
// (curl_multi_poll, curl_multi_perform).

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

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
    // When after_round() must run though curl did not call the transfer
    // back; nothing: after the rounds that do is enough.
    virtual std::optional<Clock::time_point> after_round_at() const;
    // After a round in which curl called the transfer back (see
    // TransferThread::touched), and at least as often as its rerun_at() or
    // deadline() asks: for what the callbacks left to do.
    virtual void after_round() {}

  private:
    friend class TransferThread;
    bool touched_ = false;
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
    // From curl's callbacks of `easy`: its after_round() runs once this
    // round is done.
    void touched(CURL* easy, Transfer& transfer);

  private:
    enum class Driving { by_socket, by_poll };
    TransferThread(const char* name, Driving driving);
    using Clock = Transfer::Clock;

    void run();
    void run_commands();
    void drain_commands();  // until none is left, for the destructor
    void wake();
    void wait_for_sockets();
    void poll_sockets();
    void run_curl_timer();
    void finish_round();
    void finish_touched_transfers(Clock::time_point now);
    void finish_done_transfers();
    void scan_transfers(Clock::time_point now);
    void move_scan_to(Clock::time_point at, Clock::time_point now);
    int wait_ms() const;

    static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void*);
    static int on_timer(CURLM*, long timeout_ms, void* self);

    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> transfers_;
    std::vector<CURL*> touched_;
    int epoll_ = -1;
    int wake_fd_ = -1;
    // When curl asked to be run for its timers; nothing while it has none.
    std::optional<Clock::time_point> curl_timer_at_;
    // When every transfer's after_round, deadline and rerun_at are next
    // looked at: the nearest of those deadlines, seen at the last look.
    Clock::time_point scan_at_{};

    std::mutex mutex_;
    std::deque<Command> commands_;
    bool stopping_ = false;
    std::atomic<bool> wake_pending_ = false;

    const char* name_;
    const Driving driving_;
    std::thread thread_;
};

}  // namespace harvel::engine
