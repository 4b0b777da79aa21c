#pragma once
// The small windows the Options window opens above itself, one at a time:
// what each holds while it is open, what it starts from, when its OK may
// be pressed and what OK writes into the working copy (never the App's
// settings; those change only on the Options window's own OK). Whatever
// a window is handed, its OK keeps the working copy sound: a connection
// count is at least 1 and at most the maximum, and an edited entry that
// is gone meanwhile is added as a new one instead of written outside the
// list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/extension/integration_checks.h"
#include "app/launch/answer_slot.h"
#include "app/launch/dns_test_run.h"
#include "app/options/account_sign_in.h"
#include "app/options/panel_files.h"
#include "model/settings/settings.h"

namespace harvel::app::options {

struct LoginEdit {
    std::optional<std::size_t> index;  // none: a new entry
    std::string site;
    std::string user;
    std::string password;
};
struct ExceptionEdit {
    std::optional<std::size_t> index;
    std::string server;
    std::string connections = "1";  // as typed
};
struct PanelsEdit {
    std::string sites;  // blank-separated
    std::string message;
    bool on = false;
    // A file asked for by this window: only its answer is taken, so one
    // that arrives for a window closed meanwhile is dropped.
    bool export_asked = false;
    bool import_asked = false;
    // The export or import on its way, off the window thread.
    std::shared_ptr<PanelFileWork> work;
};
struct KeysEdit {
    bool capture_opened = false;
};
struct ProgressEdit {
    bool show_progress = false;
};
struct AddressesEdit {
    std::string text;  // one address a line
};
// The browser integration test: the check rows as last read, and the slot
// that reads them again off the window thread, asked by the browser set-up
// generation (the registration is read from the disk).
using TestRowsSlot = launch::SharedAnswerSlot<std::uint64_t, std::vector<extension::IntegrationCheck>>;
struct TestEdit {
    std::vector<extension::IntegrationCheck> rows;
    TestRowsSlot reading = launch::AnswerSlot<std::uint64_t, std::vector<extension::IntegrationCheck>>::make_empty();
};
// The "DNS settings" window: copies of the DNS keys, the way asked (the
// system's DNS, 0, shown as DNS over HTTPS) and the last test's state
// (none before the first "Test"; its thread fills it, nobody else).
struct DnsWindowState {
    std::string dns_provider;
    std::string dns_servers;
    std::string dns_tls_name;
    std::string dns_doh_url;
    std::string dns_nextdns_id;
    bool dns_fallback = false;
    std::uint8_t dns_mode = 3;
    std::shared_ptr<launch::DnsTestSlot> test;
};
// "Pair a device": everything it shows is read from the phone remote.
struct PairWindow {};
using OptionsSubWindow =
    std::variant<LoginEdit, ExceptionEdit, PanelsEdit, KeysEdit, ProgressEdit, AddressesEdit, TestEdit,
                 DnsWindowState, AccountEditor, PairWindow>;

// The window's id, English title and size in points; a window that grows
// is taller by the extra height its body keeps under its id.
struct SubWindowFrame {
    std::string_view id;
    std::string_view title;
    float width = 0;
    float height = 0;
    bool grows = false;
};
SubWindowFrame sub_window_frame(const OptionsSubWindow& window);

// What a page's "New" or "Edit" opens: empty, or a copy of the entry at
// `index` (none when there is no such entry).
LoginEdit new_login();
std::optional<LoginEdit> edit_login(const model::Settings& working, std::size_t index);
ExceptionEdit new_exception();
std::optional<ExceptionEdit> edit_exception(const model::Settings& working, std::size_t index);
PanelsEdit open_panels(const model::Settings& working);
KeysEdit open_keys(const model::Settings& working);
ProgressEdit open_progress(const model::Settings& working);
AddressesEdit open_addresses(const model::Settings& working);
// A test window with no rows yet: `refresh_test_rows` reads them.
TestEdit open_test(const model::Settings& working);
// Takes the rows read at set-up generation `generation` when they are in,
// else starts reading them on a thread of their own ("asked") and keeps
// the rows held, waiting at most `wait` (the window waits for nothing).
void refresh_test_rows(TestEdit& edit, const model::Settings& working, std::uint64_t generation,
                       const WakeFunction& wake, launch::AnswerClock::duration wait = {},
                       const launch::ThreadStart& start = launch::start_detached_thread);
float test_window_height(const std::vector<extension::IntegrationCheck>& rows);
DnsWindowState dns_window_state(const model::Settings& working);

// 128 with many connections on, else 32.
std::uint32_t exception_maximum(const model::Settings& working);
// The typed count when it is a whole number from 1 to the maximum.
std::optional<std::uint32_t> typed_connections(std::string_view text, std::uint32_t maximum);
bool login_ok_enabled(const LoginEdit& edit);
bool exception_ok_enabled(const ExceptionEdit& edit, const model::Settings& working);

// The pieces between runs of white space, joined by single blanks.
std::string single_blanks(std::string_view text);
// Each line trimmed, the empty ones left out, in order.
std::vector<std::string> address_lines(std::string_view text);
// One more than the largest id, 1 for none.
std::uint64_t next_account_id(std::span<const model::DebridAccount> accounts);

// OK: the window's edits written into the working copy. An account editor
// appends its signed-in account with the next free id, and nothing while
// its sign-in has not succeeded.
void apply_sub_window(model::Settings& working, const OptionsSubWindow& window);

}  // namespace harvel::app::options
