#pragma once
// Where the Add-an-account window and a sign-in job meet. The window keeps
// a SignInJob, starts one job at a time through it and reads its state each
// frame; the job, on a thread of its own, publishes each stage and then
// exactly one final state, and asks for a frame after each. A job holds
// its own handles, so one whose window has closed still finishes into a
// state that nobody reads. A SignedIn state carries the credential's JSON,
// a secret: it leaves the job only through `snapshot`, for the window's
// OK, and is never logged.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "app/launch/spawn.h"
#include "app/wake/wake.h"
#include "debrid/requests.h"
#include "engine/async/cancellation.h"
#include "engine/async/job_clock.h"
#include "engine/download.h"
#include "model/settings/debrid_account.h"

namespace harvel::app::accounts {

using model::ServiceKind;

struct Idle {
    bool operator==(const Idle&) const = default;
};
// A sign-in in the browser has started; the service is asked for a code.
struct RequestingCode {
    bool operator==(const RequestingCode&) const = default;
};
struct WaitingForUser {
    std::string code;
    std::string page;                       // on the service's own domain, over https
    engine::JobClock::time_point deadline;  // on the job's clock
    bool operator==(const WaitingForUser&) const = default;
};
struct Checking {
    bool operator==(const Checking&) const = default;
};
struct SignedIn {
    std::string user;    // may be empty
    std::string state;   // account_state_text
    std::string secret;  // the credential's JSON
    bool operator==(const SignedIn&) const = default;
};
struct Failed {
    std::string text;  // never empty
    bool operator==(const Failed&) const = default;
};

using SignInState = std::variant<Idle, RequestingCode, WaitingForUser, Checking, SignedIn, Failed>;

// While busy, the window starts no job and keeps the service choice.
bool is_busy(const SignInState& state);

// How a job reaches the services: the program's network settings and
// addresses on the steady clock, each job on a thread of its own; tests
// give their own clock or thread starter.
struct JobSetup {
    std::function<engine::DownloadOptions()> network;
    std::function<debrid::Endpoints()> endpoints;
    std::shared_ptr<engine::JobClock> clock;
    launch::ThreadStart start_thread;

    static std::shared_ptr<const JobSetup> program();
};

class SignInJob {
public:
    explicit SignInJob(std::shared_ptr<const JobSetup> setup = JobSetup::program());

    SignInState snapshot() const;
    // The window's reset when another service is picked: Idle, no frame asked.
    void reset() const;

    // Set when the window closes without adding the account; only a sign-in
    // in the browser heeds it: it ends its wait between polls at once.
    void set_stop() const;
    void clear_stop() const;
    bool stop_requested() const { return stop_->requested.load(); }
    // Cancelled by `set_stop`; a fresh one after each `clear_stop`.
    engine::CancellationToken stop_token() const;

    // `user` is trimmed by the window, `password` and `token` as typed.
    void start_login(ServiceKind kind, std::string user, std::string password,
                     const WakeFunction& wake) const;
    void start_token(ServiceKind kind, std::string token, const WakeFunction& wake) const;
    void start_device(ServiceKind kind, const WakeFunction& wake) const;

    const JobSetup& setup() const { return *setup_; }

private:
    friend void publish_job_result(const SignInJob& job, SignInState state,
                                   const WakeFunction& wake);

    struct State {
        mutable std::mutex mutex;
        SignInState value;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    struct Stop {
        std::mutex mutex;
        std::atomic<bool> requested{false};
        engine::CancellationToken token;
    };
    std::shared_ptr<Stop> stop_ = std::make_shared<Stop>();
    std::shared_ptr<const JobSetup> setup_;
};

// Replaces the state, then asks for a frame (outside the lock).
void publish_job_result(const SignInJob& job, SignInState state, const WakeFunction& wake);

}  // namespace harvel::app::accounts
