#pragma once
// The Add-an-account window's decisions without drawing: what each service
// offers (a sign-in in the browser, a user name and password, a token),
// what may be pressed in a sign-in state, the status line and the code's
// countdown, and the account OK hands over. The window starts one sign-in
// job at a time and reads one copy of its state a frame; the secret of a
// SignedIn state goes nowhere but into that account.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/accounts/sign_in_job.h"
#include "app/wake/wake.h"
#include "engine/async/job_clock.h"
#include "model/settings/debrid_account.h"

namespace harvel::app::options {

using model::ServiceKind;

struct AccountEditor {
    std::string token;
    std::string user;
    std::string password;
    accounts::SignInJob sign_in{};
    ServiceKind service = ServiceKind::TorBox;
};

// Empty texts, an idle job with its stop flag clear, TorBox.
AccountEditor new_account_editor();

// The window's choice list, in its order.
inline constexpr std::array<ServiceKind, 5> editor_services{ServiceKind::TorBox, ServiceKind::RealDebrid,
                                                            ServiceKind::AllDebrid, ServiceKind::Premiumize,
                                                            ServiceKind::MegaDebrid};
// The service's place in that list (0 for none of them).
std::size_t editor_service_index(ServiceKind service);

struct ServiceOffer {
    bool browser_shown = false;
    bool browser_enabled = false;
    bool login = false;                 // user name and password rows
    std::string_view token_label;       // English
};
ServiceOffer service_offer(ServiceKind service);

// Another service than the chosen one empties the three boxes and puts
// the job back to Idle; the same one changes nothing.
void choose_service(AccountEditor& editor, ServiceKind service);

// What may be pressed this frame, from the frame's copy of the job state.
struct EditorControls {
    bool busy = false;
    bool browser = false;
    bool login = false;
    bool token = false;
    bool ok = false;
};
EditorControls editor_controls(const AccountEditor& editor, const accounts::SignInState& state);

// Each start does nothing when its control is greyed; the user name goes
// trimmed, the password and the token as typed.
void start_browser_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake);
void start_login_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake);
void start_token_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake);

// The status line under the token row, translated; `warning` for Failed.
struct StatusLine {
    std::string text;
    bool warning = false;
};
StatusLine status_line(const accounts::SignInState& state);

// The time left as minutes, ":" and two-digit seconds ("9:05"), 0:00 once
// the deadline has passed; seconds are rounded up, so a code is never
// shown as expired while it still holds.
std::string time_left_text(std::chrono::steady_clock::duration left);
// "Type this code at {page} and allow Harvel; ...", translated.
std::string code_message(std::string_view page, std::chrono::steady_clock::duration left);
// 14 points for every line of the code message beyond three.
float code_extra_height(std::size_t lines);

// The account for the host to append: from a SignedIn state only.
std::optional<model::DebridAccount> signed_in_account(const AccountEditor& editor,
                                                      const accounts::SignInState& state);

// The page that shows the service's token or key to its user.
std::string token_page(ServiceKind service);

}  // namespace harvel::app::options
