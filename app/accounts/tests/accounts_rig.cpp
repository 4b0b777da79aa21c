#include "app/accounts/tests/accounts_rig.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "logging/logger.h"
#include "testing/temp_folder.h"

namespace harvel::app::accounts::test {

namespace {

namespace fs = std::filesystem;

struct Run {
    std::unique_ptr<DebridStandin> standin;
    std::unique_ptr<harvel::testing::TempFolder> folder;
    std::mutex log_mutex;
    std::vector<std::string> lines;
};

// A function-local static is built on first use, and the language makes that safe between threads,
// so the log callback and the tests reach the same Run.
Run& run() {
    static Run shared;
    return shared;
}

class AccountsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Run& shared = run();
        auto started = DebridStandin::start();
        // A fatal failure leaves SetUp here, before the variables are set and the log destination
        // is installed.
        ASSERT_TRUE(started.has_value()) << started.error();
        shared.standin = std::move(*started);
        shared.folder = std::make_unique<harvel::testing::TempFolder>();
        const fs::path data = shared.folder->path() / "data";
        fs::create_directories(data);
        ::setenv("QRV_DATA_DIR", data.c_str(), 1);
        ::setenv("QRV_TEST_DEBRID",
                 shared.standin->write_switch_file(shared.folder->path()).c_str(), 1);
        logging::detail::install_line_destination(
            [](std::string_view line) {
                // The callback runs on the thread that logs, so it takes the lock, and it stores a
                // copy because a string_view doesn't own its text.
                std::lock_guard lock(run().log_mutex);
                run().lines.emplace_back(line);
            },
            *logging::parse_log_filter("trace"));
    }
};

}  // namespace

DebridStandin& standin() { return *run().standin; }

std::vector<std::string> log_lines() {
    // The copy is made under the lock, so callers can walk the lines while other threads go on
    // logging.
    std::lock_guard lock(run().log_mutex);
    return run().lines;
}

std::size_t log_lines_with(std::string_view text) {
    std::size_t n = 0;
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    for (const auto& line : log_lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

bool eventually(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        // The deadline is looked at only after the condition has failed, so a condition that
        // already holds returns true without sleeping.
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void expect_nowhere(std::string_view secret) {
    for (const auto& line : log_lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    const fs::path data = fs::path(std::getenv("QRV_DATA_DIR"));
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(harvel::testing::read_file(entry.path()).find(secret), std::string::npos)
            << entry.path();
    }
}

WakeFunction StateRecorder::wake() {
    return wake_calling([this] {
        // The snapshot is taken before the lock, so the recorder's mutex is not held while calling
        // into the job. The lambda keeps a bare `this`, so the recorder has to outlive the wakes.
        SignInState now = job_.snapshot();
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(now));
        // Under the lock: the recorder may go as soon as the test sees the end.
        changed_.notify_all();
    });
}

std::vector<SignInState> StateRecorder::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

bool StateRecorder::ended() const {
    std::lock_guard lock(mutex_);
    // One state alone never counts as an end, even one that isn't busy. The size test also keeps
    // back() from being called on an empty vector.
    return seen_.size() > 1 && !is_busy(seen_.back());
}

bool StateRecorder::wait_for_end() const {
    std::unique_lock lock(mutex_);
    // The predicate repeats the test of ended() instead of calling it: the mutex is already held
    // here and isn't recursive, so a second lock from this thread would hang.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [this] { return seen_.size() > 1 && !is_busy(seen_.back()); });
}

bool StateRecorder::wait_for_count(std::size_t n) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return seen_.size() >= n; });
}

// The program's setup is copied, so putting in the hand clock changes only this test's jobs.
// `clock` has its value by the time the body runs, as member initializers come first.
AccountsTest::AccountsTest() : setup(std::make_shared<JobSetup>(*JobSetup::program())) {
    setup->clock = clock;
    standin().reset();
}

bool AccountsTest::drive(const StateRecorder& recorder, std::chrono::seconds interval) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        if (recorder.ended()) return true;
        // Only a wait parked for exactly now + interval moves the clock. With 5 s, polls fall at
        // 5, 10, 15 and 20 s on the hand clock; with an interval the job doesn't use, nothing
        // moves and the loop gives up after 30 real seconds.
        if (clock->has_wait_until(clock->now() + interval)) {
            clock->advance(interval);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return false;
}

std::string shown(const SignInState& state) {
    // Looked up by the variant's index, so the names must stand in the order of SignInState's
    // alternatives; a new state needs its name at the same position.
    constexpr const char* names[] = {"Idle",     "RequestingCode", "WaitingForUser",
                                     "Checking", "SignedIn",       "Failed"};
    std::string text = names[state.index()];
    if (const auto* failed = std::get_if<Failed>(&state)) text += "(" + failed->text + ")";
    if (const auto* signed_in = std::get_if<SignedIn>(&state))
        text += "(" + signed_in->user + ", " + signed_in->state + ")";
    if (const auto* waiting = std::get_if<WaitingForUser>(&state))
        text += "(" + waiting->code + ", " + waiting->page + ")";
    return text;
}

}  // namespace harvel::app::accounts::test

// GoogleTest takes ownership of the environment and deletes it, and it has to be added before
// RUN_ALL_TESTS for its SetUp to run ahead of the tests.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new harvel::app::accounts::test::AccountsEnvironment);
    return RUN_ALL_TESTS();
}
