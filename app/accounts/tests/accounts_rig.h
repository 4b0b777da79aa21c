#pragma once
// One stand-in of the services for the whole test program, which the test
// switch points every sign-in job at, as it would the program; a data
// folder of the run; every log line of the run at trace level; and a
// recorder of the states a job publishes, each read when it asks for a
// frame.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/accounts/sign_in_job.h"
#include "engine/tests/rig/hand_clock.h"
#include "testing/debrid_standin.h"

namespace harvel::app::accounts::test {

using harvel::testing::DebridStandin;
using harvel::testing::StandinAnswer;
using harvel::testing::StandinRequest;

DebridStandin& standin();
std::vector<std::string> log_lines();
// The run's log lines that hold `text`.
std::size_t log_lines_with(std::string_view text);
// Waits (20 s at most) for what a background task leaves behind.
bool eventually(const std::function<bool()>& condition);
// No log line and no file of the data folder holds `secret`'s bytes.
void expect_nowhere(std::string_view secret);

class StateRecorder {
public:
    explicit StateRecorder(SignInJob job) : job_(std::move(job)) {}
    const SignInJob& job() const { return job_; }

    WakeFunction wake();
    std::vector<SignInState> seen() const;
    // Waits (20 s at most) until a state that is not busy has been seen
    // after the first.
    bool wait_for_end() const;
    bool ended() const;
    // Waits (20 s at most) until `n` states have been seen.
    bool wait_for_count(std::size_t n) const;

private:
    SignInJob job_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<SignInState> seen_;
};

class AccountsTest : public ::testing::Test {
protected:
    AccountsTest();

    // A job on the hand clock, with the program's network and addresses.
    SignInJob new_job() const { return SignInJob(setup); }

    // Moves the clock on by `interval` each time the job parks a wait that
    // long, until it ends (30 s at most).
    bool drive(const StateRecorder& recorder, std::chrono::seconds interval) const;

    std::shared_ptr<engine::test::HandClock> clock = std::make_shared<engine::test::HandClock>();
    std::shared_ptr<JobSetup> setup;
};

// What a state is, for messages; a SignedIn's secret is left out.
std::string shown(const SignInState& state);

}  // namespace harvel::app::accounts::test
