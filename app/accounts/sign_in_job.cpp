// The job record and its three start operations. A start publishes its
// first state before the thread exists, so a thread that cannot start
// still leaves a final state behind.

#include "app/accounts/sign_in_job.h"

#include <utility>

#include "app/accounts/device_job.h"
#include "app/accounts/run_job.h"
#include "app/errors/error_sentences.h"
#include "debrid/test_switch.h"
#include "model/network/shared_network.h"

namespace harvel::app::accounts {

namespace {

constexpr const char* job_thread_name = "sign-in";

// The job's thread runs `run`; when there is none, Failed with why.
void start_job(const SignInJob& job, const WakeFunction& wake, launch::Job run) {
    // `run` is never called if the thread can't start, so the job itself would publish nothing;
    // this thread publishes the failure in its place.
    const auto started = job.setup().start_thread(job_thread_name, std::move(run));
    if (!started) publish_job_result(job, Failed{errors::tidy_os_error(started.error())}, wake);
}

}  // namespace

// Idle, SignedIn and Failed are the resting states. A new state for work in progress must be added
// here, or the window would treat it as finished.
bool is_busy(const SignInState& state) {
    return std::holds_alternative<RequestingCode>(state) ||
           std::holds_alternative<WaitingForUser>(state) || std::holds_alternative<Checking>(state);
}

std::shared_ptr<const JobSetup> JobSetup::program() {
    // Made once, on first use, and shared by the jobs that take the default. The network and
    // endpoints are stored as functions, not values, so each job gets what they return at the time
    // it asks.
    static const auto setup = std::make_shared<const JobSetup>(JobSetup{
        .network = model::net_config_snapshot,
        .endpoints = debrid::program_endpoints,
        .clock = engine::steady_job_clock(),
        .start_thread = launch::start_detached_thread,
    });
    return setup;
}

SignInJob::SignInJob(std::shared_ptr<const JobSetup> setup) : setup_(std::move(setup)) {}

// Returns a copy made under the lock, so the caller can read it while the job publishes the next
// state.
SignInState SignInJob::snapshot() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
}

// The flag serves the check between polls and the token ends a wait already under way, so both are
// set. One lock covers them, which keeps a `clear_stop` on another thread from leaving one set and
// the other cleared. The method is const because the change is in the shared record, seen by every
// copy of this job.
void SignInJob::set_stop() const {
    std::lock_guard guard(stop_->mutex);
    stop_->requested.store(true);
    stop_->token.cancel();
}

void SignInJob::clear_stop() const {
    std::lock_guard guard(stop_->mutex);
    stop_->requested.store(false);
    // The token is replaced, not reset: a job that took the old one earlier keeps it and doesn't
    // see the new one.
    stop_->token = engine::CancellationToken();
}

engine::CancellationToken SignInJob::stop_token() const {
    std::lock_guard guard(stop_->mutex);
    return stop_->token;
}

// This changes only the state shown and stops nothing; a job still running would replace Idle with
// its next publish.
void SignInJob::reset() const {
    std::lock_guard lock(state_->mutex);
    state_->value = Idle{};
}

void publish_job_result(const SignInJob& job, SignInState state, const WakeFunction& wake) {
    {
        // The new state is in place before the frame is asked for, so a frame drawn because of the
        // wake finds it. The inner block frees the mutex first, as `snapshot` takes the same one.
        std::lock_guard lock(job.state_->mutex);
        job.state_->value = std::move(state);
    }
    wake.wake();
}

// The thread's function holds a copy of the job, whose shared pointers keep the state, stop record
// and setup alive after the window's own copy is gone.
void SignInJob::start_login(ServiceKind kind, std::string user, std::string password,
                            const WakeFunction& wake) const {
    publish_job_result(*this, Checking{}, wake);
    start_job(*this, wake,
              [job = *this, kind, user = std::move(user), password = std::move(password),
               wake]() mutable {
                  run_debrid_job(
                      job, kind,
                      [setup = job.setup_, user = std::move(user),
                       password = std::move(password)]() mutable {
                          // The strings are moved from the lambda into the coroutine, so a second
                          // call would sign in with moved-from values; the job calls its step
                          // once.
                          return login_job(setup, std::move(user), std::move(password));
                      },
                      wake);
              });
}

// Follows the same path as a login, starting at Checking since there is nothing for the user to
// approve; only the credential step differs.
void SignInJob::start_token(ServiceKind kind, std::string token, const WakeFunction& wake) const {
    publish_job_result(*this, Checking{}, wake);
    start_job(*this, wake, [job = *this, kind, token = std::move(token), wake]() mutable {
        run_debrid_job(
            job, kind,
            [setup = job.setup_, token = std::move(token)]() mutable {
                return token_job(setup, std::move(token));
            },
            wake);
    });
}

void SignInJob::start_device(ServiceKind kind, const WakeFunction& wake) const {
    publish_job_result(*this, RequestingCode{}, wake);
    start_job(*this, wake, [job = *this, kind, wake] {
        // This step gets the job and the wake as well, because it publishes the code itself and
        // watches the stop flag. It copies its captures instead of moving them, so the lambda need
        // not be mutable.
        run_debrid_job(
            job, kind, [job, kind, wake] { return debrid_sign_in_job(job, kind, wake); }, wake);
    });
}

}  // namespace harvel::app::accounts
