/*
 * Carries values between the Options window's working copy and the edit structures of its
 * sub-windows. The opening functions copy settings into an edit, which then lives apart from the
 * working copy until `apply_sub_window` visits the variant and writes its fields back. Between the
 * two, the OK rules judge the text as typed, while the apply step trims and bounds it again and so
 * does not depend on them having been asked. List edits carry an index into the working copy,
 * checked both on opening and on writing.
 */
#include "app/options/sub_windows.h"

#include <algorithm>
#include <limits>

#include "engine/naming/unicode_text.h"
#include "i18n/whole_number.h"
#include "model/network/dns_choice.h"

namespace harvel::app::options {
namespace {

std::string trimmed(std::string_view text) { return std::string(engine::trim_white_space(text)); }

// Pieces of `text` between runs of white space (Unicode's, so a line feed
// or a no-break space parts them too).
std::vector<std::string_view> blank_separated(std::string_view text) {
    // `start` is the first byte of the piece being read, or npos between pieces. The results are
    // views into `text`, so they must not outlive it.
    std::vector<std::string_view> pieces;
    std::size_t start = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        if (engine::is_white_space(c.value)) {
            if (start != std::string_view::npos) pieces.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = at;
        }
        // Stepping by the decoded character's size keeps a multi-byte blank whole; byte steps
        // would cut inside it.
        at += c.size;
    }
    if (start != std::string_view::npos) pieces.push_back(text.substr(start));
    return pieces;
}

// Replaces the entry at `index` when it is still there, else appends.
template <class Entry>
void put_entry(std::vector<Entry>& list, std::optional<std::size_t> index, Entry entry) {
    // The list may have shrunk since the window opened, so the index is checked again before it is
    // written through.
    if (index && *index < list.size()) list[*index] = std::move(entry);
    else list.push_back(std::move(entry));
}

// The host's own rule over whatever it is handed: a text that is no
// 32-bit count, and 0, are 1; more than the maximum is the maximum.
std::uint32_t applied_connections(std::string_view text, std::uint32_t maximum) {
    // With a maximum of 32, "8" gives 8 and "200" gives 32, but 5000000000 no longer fits 32 bits
    // and gives 1, not 32. The range test has to come before the narrowing cast.
    const auto read = i18n::parse_whole_number(text);
    if (!read || *read == 0 || *read > std::numeric_limits<std::uint32_t>::max()) return 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(*read, maximum));
}

// One overload for each alternative of `OptionsSubWindow`: `std::visit` does not compile without a
// match, so windows that write nothing still need an empty one.
struct Applier {
    model::Settings& working;
    void operator()(const LoginEdit& edit) const {
        put_entry(working.site_logins, edit.index, model::SiteLogin{trimmed(edit.site), edit.user, edit.password});
    }
    void operator()(const ExceptionEdit& edit) const {
        // The maximum is read at OK from the working copy, so a change of `many_connections` while
        // the window was open counts.
        const std::uint32_t count = applied_connections(edit.connections, exception_maximum(working));
        put_entry(working.conn_exceptions, edit.index, model::ConnectionException{trimmed(edit.server), count});
    }
    void operator()(const PanelsEdit& edit) const {
        working.video_panel = edit.on;
        working.video_panel_sites = single_blanks(edit.sites);
    }
    void operator()(const KeysEdit& edit) const { working.capture_opened = edit.capture_opened; }
    void operator()(const ProgressEdit& edit) const { working.show_progress = edit.show_progress; }
    void operator()(const AddressesEdit& edit) const { working.excluded_addresses = address_lines(edit.text); }
    void operator()(const TestEdit&) const {}
    void operator()(const PairWindow&) const {}
    // The provider is the Connection page's; this window only asks it.
    void operator()(const DnsWindowState& edit) const {
        // `dns_provider` is left unwritten on purpose. Mode 0 was turned into HTTPS on opening, so
        // OK with the mode untouched stores HTTPS instead of 0.
        working.dns_mode = edit.dns_mode;
        working.dns_servers = trimmed(edit.dns_servers);
        working.dns_tls_name = trimmed(edit.dns_tls_name);
        working.dns_doh_url = trimmed(edit.dns_doh_url);
        working.dns_nextdns_id = trimmed(edit.dns_nextdns_id);
        working.dns_fallback = edit.dns_fallback;
    }
    void operator()(const AccountEditor& editor) const {
        // Works on one snapshot of the sign-in, and without an account in it the list stays as it
        // is. The id is chosen only here, against the list as it stands at OK.
        auto account = signed_in_account(editor, editor.sign_in.snapshot());
        if (!account) return;
        account->id = next_account_id(working.debrid_accounts);
        working.debrid_accounts.push_back(std::move(*account));
    }
};

// Chooses the frame by the window's type. Login and exception titles also depend on whether the
// edit holds an index, and the account editor alone sets the trailing `grows` flag.
struct FrameOf {
    SubWindowFrame operator()(const LoginEdit& edit) const {
        return {"opt-login", edit.index ? "Edit login" : "New login", 300, 150};
    }
    SubWindowFrame operator()(const ExceptionEdit& edit) const {
        return {"opt-exception", edit.index ? "Edit exception" : "New exception", 300, 118};
    }
    SubWindowFrame operator()(const PanelsEdit&) const { return {"opt-panels", "Download panels", 380, 190}; }
    SubWindowFrame operator()(const KeysEdit&) const { return {"opt-keys", "Keys", 400, 160}; }
    SubWindowFrame operator()(const ProgressEdit&) const {
        return {"opt-progress", "Download progress dialog", 400, 150};
    }
    SubWindowFrame operator()(const AddressesEdit&) const {
        return {"opt-addresses", "Addresses left to the browser", 420, 230};
    }
    SubWindowFrame operator()(const TestEdit& edit) const {
        return {"opt-test", "Test browser integration", 440, test_window_height(edit.rows)};
    }
    SubWindowFrame operator()(const DnsWindowState&) const { return {"opt-dns", "DNS settings", 400, 312}; }
    SubWindowFrame operator()(const AccountEditor&) const {
        return {"opt-account", "Add an account", 420, 300, true};
    }
    SubWindowFrame operator()(const PairWindow&) const { return {"opt-pair", "Pair a device", 360, 420}; }
};

}  // namespace

SubWindowFrame sub_window_frame(const OptionsSubWindow& window) { return std::visit(FrameOf{}, window); }

LoginEdit new_login() { return {}; }

std::optional<LoginEdit> edit_login(const model::Settings& working, std::size_t index) {
    if (index >= working.site_logins.size()) return std::nullopt;
    const model::SiteLogin& entry = working.site_logins[index];
    return LoginEdit{index, entry.site, entry.user, entry.password};
}

ExceptionEdit new_exception() { return {}; }

std::optional<ExceptionEdit> edit_exception(const model::Settings& working, std::size_t index) {
    if (index >= working.conn_exceptions.size()) return std::nullopt;
    // The binding goes by position, so it relies on `ConnectionException` declaring the server
    // first and the count second, as the apply step does when it builds one.
    const auto& [server, connections] = working.conn_exceptions[index];
    return ExceptionEdit{index, server, std::to_string(connections)};
}

PanelsEdit open_panels(const model::Settings& working) {
    PanelsEdit edit;
    edit.sites = working.video_panel_sites;
    edit.on = working.video_panel;
    return edit;
}
KeysEdit open_keys(const model::Settings& working) { return {working.capture_opened}; }
ProgressEdit open_progress(const model::Settings& working) { return {working.show_progress}; }

AddressesEdit open_addresses(const model::Settings& working) {
    std::string text;
    for (const std::string& address : working.excluded_addresses) {
        // The line feed goes between addresses, not after the last; `address_lines` splits the
        // text at the same character on OK.
        if (!text.empty()) text += '\n';
        text += address;
    }
    return {text};
}

TestEdit open_test(const model::Settings&) { return {}; }

void refresh_test_rows(TestEdit& edit, const model::Settings& working, std::uint64_t generation,
                       const WakeFunction& wake, launch::AnswerClock::duration wait,
                       const launch::ThreadStart& start) {
    // The settings are captured by copy because the checks can run on another thread while the
    // window thread goes on editing `working`. Without an answer the rows already held stay on
    // show.
    auto rows = launch::ask(
        edit.reading, generation, launch::forever, wait, wake,
        [settings = working](std::uint64_t) { return extension::integration_checks(settings); }, start);
    if (rows) edit.rows = std::move(*rows);
}

float test_window_height(const std::vector<extension::IntegrationCheck>& rows) {
    // Rows with a detail take a second line: three rows, one of them with a detail, give 120 + 66
    // + 18 = 204 points.
    const auto details = std::ranges::count_if(rows, [](const auto& row) { return row.detail.has_value(); });
    return 120.0F + 22.0F * static_cast<float>(rows.size()) + 18.0F * static_cast<float>(details);
}

DnsWindowState dns_window_state(const model::Settings& working) {
    // Filled by position in the order `DnsWindowState` declares its fields, so a reordering there
    // must be repeated here. The null last field means no test has been run.
    const std::uint8_t mode = working.dns_mode == 0 ? model::dns_mode_https : working.dns_mode;
    return {working.dns_provider, working.dns_servers,   working.dns_tls_name, working.dns_doh_url,
            working.dns_nextdns_id, working.dns_fallback, mode,                 nullptr};
}

std::uint32_t exception_maximum(const model::Settings& working) { return working.many_connections ? 128 : 32; }

std::optional<std::uint32_t> typed_connections(std::string_view text, std::uint32_t maximum) {
    // Stricter than `applied_connections`: at a maximum of 32, "40" is refused here and keeps OK
    // disabled, where the apply step would lower it to 32.
    const auto read = i18n::parse_whole_number(text);
    if (!read || *read < 1 || *read > maximum) return std::nullopt;
    return static_cast<std::uint32_t>(*read);
}

// Only the site is required, and blanks alone do not count; user and password may be empty.
bool login_ok_enabled(const LoginEdit& edit) { return !engine::trim_white_space(edit.site).empty(); }

bool exception_ok_enabled(const ExceptionEdit& edit, const model::Settings& working) {
    return typed_connections(edit.connections, exception_maximum(working)).has_value() &&
           !engine::trim_white_space(edit.server).empty();
}

std::string single_blanks(std::string_view text) {
    std::string joined;
    for (const std::string_view piece : blank_separated(text)) {
        if (!joined.empty()) joined += ' ';
        joined += piece;
    }
    return joined;
}

std::vector<std::string> address_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `<=` admits one last pass at the end of the text, which yields an empty line that is
    // dropped. `end + 1` then passes the size and ends the loop, so "a\n\n b" gives "a" and "b".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trimmed(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::uint64_t next_account_id(std::span<const model::DebridAccount> accounts) {
    // Gaps are not filled: ids 2 and 7 give 8. Once 7 is removed, though, the next id is 3, since
    // only accounts still in the list count.
    std::uint64_t largest = 0;
    for (const model::DebridAccount& account : accounts) largest = std::max(largest, account.id);
    return largest + 1;
}

void apply_sub_window(model::Settings& working, const OptionsSubWindow& window) {
    std::visit(Applier{working}, window);
}

}  // namespace harvel::app::options
