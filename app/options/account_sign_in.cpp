#include "app/options/account_sign_in.h"

#include <algorithm>
#include <chrono>

#include "debrid/test_switch.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app::options {
namespace {

template <class... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};

bool blank(std::string_view text) { return engine::trim_white_space(text).empty(); }

}  // namespace

AccountEditor new_account_editor() { return {}; }

std::size_t editor_service_index(ServiceKind service) {
    const auto* found = std::ranges::find(editor_services, service);
    return found == editor_services.end() ? 0 : static_cast<std::size_t>(found - editor_services.begin());
}

ServiceOffer service_offer(ServiceKind service) {
    switch (service) {
        case ServiceKind::Premiumize:
            return {true, false, false, "Paste your API key (from the service's Account page):"};
        case ServiceKind::MegaDebrid: return {false, false, true, "Or paste an application's API key:"};
        case ServiceKind::TorBox:
        case ServiceKind::RealDebrid:
        case ServiceKind::AllDebrid: break;
    }
    return {true, true, false, "Or paste your API token:"};
}

void choose_service(AccountEditor& editor, ServiceKind service) {
    if (service == editor.service) return;
    editor.service = service;
    editor.token.clear();
    editor.user.clear();
    editor.password.clear();
    editor.sign_in.reset();
}

EditorControls editor_controls(const AccountEditor& editor, const accounts::SignInState& state) {
    const ServiceOffer offer = service_offer(editor.service);
    EditorControls controls;
    controls.busy = accounts::is_busy(state);
    controls.browser = !controls.busy && offer.browser_enabled;
    controls.login = !controls.busy && offer.login && !blank(editor.user) && !editor.password.empty();
    controls.token = !controls.busy && !blank(editor.token);
    controls.ok = std::holds_alternative<accounts::SignedIn>(state);
    return controls;
}

void start_browser_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake) {
    if (!editor_controls(editor, state).browser) return;
    editor.sign_in.clear_stop();
    editor.sign_in.start_device(editor.service, wake);
}

void start_login_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake) {
    if (!editor_controls(editor, state).login) return;
    editor.sign_in.start_login(editor.service, std::string(engine::trim_white_space(editor.user)), editor.password,
                               wake);
}

void start_token_sign_in(AccountEditor& editor, const accounts::SignInState& state, const WakeFunction& wake) {
    if (!editor_controls(editor, state).token) return;
    editor.sign_in.start_token(editor.service, editor.token, wake);
}

StatusLine status_line(const accounts::SignInState& state) {
    return std::visit(
        Overloaded{
            [](const accounts::Idle&) { return StatusLine{}; },
            [](const accounts::WaitingForUser&) { return StatusLine{}; },
            [](const accounts::RequestingCode&) { return StatusLine{i18n::tr("Asking the service..."), false}; },
            [](const accounts::Checking&) { return StatusLine{i18n::tr("Asking the service..."), false}; },
            [](const accounts::SignedIn& signed_in) {
                if (signed_in.user.empty())
                    return StatusLine{i18n::format_named(i18n::tr("Signed in ({state})"), {{"state", signed_in.state}}),
                                      false};
                return StatusLine{i18n::format_named(i18n::tr("Signed in as {user} ({state})"),
                                                     {{"user", i18n::isolate_ltr(signed_in.user)},
                                                      {"state", signed_in.state}}),
                                  false};
            },
            [](const accounts::Failed& failed) { return StatusLine{failed.text, true}; },
        },
        state);
}

std::string time_left_text(std::chrono::steady_clock::duration left) {
    using namespace std::chrono;
    const auto seconds = std::max<std::int64_t>(ceil<std::chrono::seconds>(left).count(), 0);
    const std::int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string code_message(std::string_view page, std::chrono::steady_clock::duration left) {
    return i18n::format_named(
        i18n::tr("Type this code at {page} and allow Harvel; waiting for you (the code expires in {time})."),
        {{"page", i18n::isolate_ltr(page)}, {"time", time_left_text(left)}});
}

float code_extra_height(std::size_t lines) { return lines > 3 ? 14.0F * static_cast<float>(lines - 3) : 0.0F; }

std::optional<model::DebridAccount> signed_in_account(const AccountEditor& editor,
                                                      const accounts::SignInState& state) {
    const auto* signed_in = std::get_if<accounts::SignedIn>(&state);
    if (!signed_in) return std::nullopt;
    return model::DebridAccount{.id = 0,
                                .service = editor.service,
                                .enabled = true,
                                .user = signed_in->user,
                                .state = signed_in->state,
                                .secret = signed_in->secret};
}

std::string token_page(ServiceKind service) { return std::string(debrid::program_token_page(service)); }

}  // namespace harvel::app::options
