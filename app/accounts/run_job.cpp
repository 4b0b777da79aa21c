// The job's runtime and its end. Whatever the step or the check throws is
// caught here and published as Failed, so the window never waits on a job
// that ended without a word.

#include "app/accounts/run_job.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <exception>
#include <optional>
#include <variant>

#include "app/accounts/account_texts.h"
#include "app/errors/error_sentences.h"
#include "debrid/account_info.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"

namespace harvel::app::accounts {

namespace {

using Outcome = std::expected<SignedIn, std::string>;

// Joins the two halves of a job: the credential step, then the account check. An error text from
// the step skips the check and is passed on unchanged, the empty one included.
asio::awaitable<Outcome> job_outcome(SignInJob job, ServiceKind kind,
                                     asio::awaitable<StepResult> step, WakeFunction wake) {
    StepResult got = co_await std::move(step);
    if (!got) co_return std::unexpected(std::move(got.error()));
    auto finishing = finish_sign_in(std::move(job), kind, std::move(got->first),
                                    std::move(got->second), std::move(wake));
    co_return co_await std::move(finishing);
}

// An empty error text means stopped and becomes Idle, so Failed is made here only with a text to
// show.
SignInState final_state(Outcome outcome) {
    if (outcome) return *std::move(outcome);
    if (outcome.error().empty()) return Idle{};
    return Failed{std::move(outcome.error())};
}

// Made outside the coroutine: g++ 12 mishandles lambdas written in one.
auto keep_outcome(std::optional<Outcome>& kept, std::exception_ptr& thrown) {
    // The handler writes through references into the frame of `run_to_end`, which stays alive
    // until the runtime has returned. When a coroutine throws, the outcome passed beside the
    // exception is only a default value, and a default `Outcome` counts as a success with empty
    // fields, so it must not be kept.
    return [&kept, &thrown](std::exception_ptr error, Outcome outcome) {
        thrown = error;
        if (!error) kept = std::move(outcome);
    };
}

// Blocks the calling thread until the job is over and turns every way it can end into a state. The
// step is called inside the try block, so an exception from making the coroutine is caught as well
// as one from running it.
SignInState run_to_end(const SignInJob& job, ServiceKind kind, CredentialStep& step,
                       const WakeFunction& wake) {
    try {
        asio::io_context runtime(1);
        std::optional<Outcome> kept;
        std::exception_ptr thrown;
        asio::co_spawn(runtime, job_outcome(job, kind, step(), wake), keep_outcome(kept, thrown));
        // Spawning only queues the coroutine; the work happens in this call, which returns when
        // nothing is left to do.
        runtime.run();
        if (thrown) std::rethrow_exception(thrown);
        // Reached when the runtime ran out of work without the completion handler being called.
        if (!kept) return Failed{i18n::tr("the sign-in ended without an answer")};
        return final_state(std::move(*kept));
    } catch (const std::exception& error) {
        return Failed{errors::tidy_os_error(error.what())};
    } catch (...) {
        return Failed{i18n::tr("the sign-in ended without an answer")};
    }
}

}  // namespace

// The state is published after `run_to_end` has returned, when the job's io_context is already
// gone. The step is used for one call only, which lets the steps move their secrets out.
void run_debrid_job(const SignInJob& job, ServiceKind kind, CredentialStep step,
                    const WakeFunction& wake) {
    SignInState state = run_to_end(job, kind, step, wake);
    publish_job_result(job, std::move(state), wake);
}

// The setup is held by reference across the wait, so the caller must keep it alive until the
// coroutine ends. The network options and endpoints are asked for when the coroutine runs, not
// when the setup was made.
asio::awaitable<std::expected<std::shared_ptr<debrid::ServiceContext>, std::string>>
new_service_context(const JobSetup& setup) {
    auto creating = debrid::ServiceContext::create(setup.network(), setup.endpoints(), setup.clock);
    co_return co_await std::move(creating);
}

// Packs the user and password as a credential without trying them; a wrong password shows up only
// in `finish_sign_in`. The setup comes as a shared pointer so that it lives as long as the
// coroutine that refers to it.
asio::awaitable<StepResult> login_job(std::shared_ptr<const JobSetup> setup, std::string user,
                                      std::string password) {
    auto creating = new_service_context(*setup);
    auto context = co_await std::move(creating);
    if (!context) co_return std::unexpected(std::move(context.error()));
    co_return ContextAndCredential{*std::move(context),
                                   model::LoginCredential{std::move(user), std::move(password)}};
}

asio::awaitable<StepResult> token_job(std::shared_ptr<const JobSetup> setup, std::string token) {
    auto creating = new_service_context(*setup);
    auto context = co_await std::move(creating);
    if (!context) co_return std::unexpected(std::move(context.error()));
    // A token pasted as " ab1 " is stored as "ab1". One that is only white space becomes empty and
    // still goes on to the account check.
    co_return ContextAndCredential{
        *std::move(context), model::TokenCredential{std::string(i18n::trim_unicode_space(token))}};
}

asio::awaitable<std::expected<SignedIn, std::string>> finish_sign_in(
    SignInJob job, ServiceKind kind, std::shared_ptr<debrid::ServiceContext> context,
    model::Credential credential, WakeFunction wake) {
    // After a browser sign-in this replaces the code and page on show; for a login or token the
    // state is Checking already.
    publish_job_result(job, Checking{}, wake);
    // The credential is passed without a move because its stored form is written from it below.
    auto checking = debrid::debrid_account_info(kind, credential, std::move(context));
    debrid::Outcome<debrid::AccountInfo> info = co_await std::move(checking);
    if (!info) co_return std::unexpected(account_error_text(kind, info.error()));
    // The fields are filled in the order written, so the user has been moved out before the state
    // text is made. That works because `account_state_text` reads only the premium fields.
    co_return SignedIn{.user = std::move(info->user),
                       .state = account_state_text(*info),
                       .secret = model::credential_text(credential)};
}

}  // namespace harvel::app::accounts
