#pragma once
// One sign-in job from its credential step to its final state: the step
// yields the job's context and a credential (or the user's text), and
// `finish_sign_in` checks the account and writes the credential's stored
// form. It all runs on an io_context of the calling thread, so every
// request, wait and timer of a job is that thread's.

#include <asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/accounts/sign_in_job.h"
#include "debrid/context.h"
#include "model/settings/credential.h"

namespace harvel::app::accounts {

using ContextAndCredential = std::pair<std::shared_ptr<debrid::ServiceContext>, model::Credential>;
// The empty text stands for a sign-in stopped by the window: Idle.
using StepResult = std::expected<ContextAndCredential, std::string>;
using CredentialStep = std::move_only_function<asio::awaitable<StepResult>()>;

// Publishes exactly one final state, whatever happens on the way.
void run_debrid_job(const SignInJob& job, ServiceKind kind, CredentialStep step,
                    const WakeFunction& wake);

// A context of the job's own, never the account registry's; the text is
// the client builder's.
asio::awaitable<std::expected<std::shared_ptr<debrid::ServiceContext>, std::string>>
new_service_context(const JobSetup& setup);

asio::awaitable<StepResult> login_job(std::shared_ptr<const JobSetup> setup, std::string user,
                                      std::string password);
// The token without the Unicode white space around it.
asio::awaitable<StepResult> token_job(std::shared_ptr<const JobSetup> setup, std::string token);

asio::awaitable<std::expected<SignedIn, std::string>> finish_sign_in(
    SignInJob job, ServiceKind kind, std::shared_ptr<debrid::ServiceContext> context,
    model::Credential credential, WakeFunction wake);

}  // namespace harvel::app::accounts
