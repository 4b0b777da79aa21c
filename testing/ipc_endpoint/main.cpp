// A stand-in for the running program's automation endpoint, until the
// window-less mode exists: it takes the instance lock in the data folder,
// serves the channel, and on its "window thread" prints each request it is
// handed as one JSON line on standard output, answering those that wait for
// a reply from a script (an add is answered "ok"). A request with `exit`
// ends the window thread; the endpoint goes on listening (and answers
// "gone") until the process is stopped.
//
//   ipc_endpoint [--answers FILE]
//
// Adds are answered "ok". FILE holds one answer per line, taken in order by
// the other requests that wait for a reply: a text is sent as it stands, "(drop)" drops the reply slot,
// "(never)" keeps it unanswered. Without more lines the answer is "{}".

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "ipc/automation_channel.h"
#include "ipc/envelope.h"
#include "ipc/instance_lock.h"
#include "testing/ipc_endpoint/request_text.h"

namespace {

using namespace harvel;

constexpr int exit_lock_busy = 3;
constexpr int exit_no_channel = 1;
constexpr std::chrono::milliseconds frame_wait{100};

// The window's wake handle: a frame runs when woken, or after a while.
class FrameClock {
public:
    void wake() {
        {
            std::lock_guard guard(lock_);
            woken_ = true;
        }
        changed_.notify_one();
    }
    void wait_for_frame() {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, frame_wait, [&] { return woken_; });
        woken_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool woken_ = false;
};

std::deque<std::string> read_script(int argc, char** argv) {
    std::deque<std::string> answers;
    for (int at = 1; at + 1 < argc; ++at) {
        if (std::string(argv[at]) != "--answers") continue;
        std::ifstream file(argv[at + 1]);
        for (std::string line; std::getline(file, line);) answers.push_back(line);
    }
    return answers;
}

// One frame's requests: printed, answered from the script. False once a
// request asked the window to end.
bool run_frame(ipc::RequestReceiver& requests, std::deque<std::string>& script,
               std::vector<ipc::ReplySender>& unanswered) {
    bool go_on = true;
    for (ipc::QueuedRequest& queued : requests.take_all()) {
        auto text = testing::request_text(queued.request);
        std::cout << text.value_or("(not writable)") << std::endl;
        if (queued.reply && queued.request.is_add()) {
            // The program answers an add once its list is saved; here at once.
            queued.reply->send("ok");
        } else if (queued.reply) {
            std::string answer = script.empty() ? "{}" : script.front();
            if (!script.empty()) script.pop_front();
            if (answer == "(never)") {
                unanswered.push_back(std::move(*queued.reply));
            } else if (answer != "(drop)") {
                queued.reply->send(answer);
            }
        }
        if (queued.request.exit) go_on = false;
    }
    return go_on;
}

}  // namespace

int main(int argc, char** argv) {
    auto lock = ipc::acquire_instance_lock();
    if (!lock) {
        std::cerr << "ipc_endpoint: another process holds the instance lock\n";
        return exit_lock_busy;
    }
    std::deque<std::string> script = read_script(argc, argv);
    FrameClock frames;
    auto [sender, receiver] = ipc::make_request_channel();
    auto started = ipc::start_automation_channel(sender, [&frames] { frames.wake(); });
    if (!started) {
        std::cerr << "ipc_endpoint: " << started.error().text << "\n";
        return exit_no_channel;
    }
    {
        ipc::RequestReceiver window = std::move(receiver);
        std::vector<ipc::ReplySender> unanswered;
        while (run_frame(window, script, unanswered)) frames.wait_for_frame();
    }
    std::cout << "window ended" << std::endl;
    for (;;) ::pause();
}
