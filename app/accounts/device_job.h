#pragma once
// Signing in in the browser: the service's code and page published, the
// page opened (unless this is a lab or off-screen run), then polls at the
// service's pace until the user approves, the code expires or the window
// is closed. The stop flag and the deadline are looked at before each
// wait, never during a wait or a request.

#include <asio/awaitable.hpp>

#include "app/accounts/run_job.h"
#include "app/accounts/sign_in_job.h"

namespace harvel::app::accounts {

// Set to any value, the empty one included: the page is not opened.
inline constexpr const char* lab_variable = "QRV_DEBRID_LAB";

// Every failure comes back as the user's sentence; the empty text when
// the stop flag ended it.
asio::awaitable<StepResult> debrid_sign_in_job(SignInJob job, ServiceKind kind, WakeFunction wake);

}  // namespace harvel::app::accounts
