/*
 * Reads the typed or copied address and keeps the login boxes in step with it. Submitting runs the
 * text through read_typed_address, which tries a magnet link before the address parser, and a
 * refusal becomes the dialog's error line. follow_site_login notes in filled_login which login it
 * found for the current address, and add_url_login compares the boxes with that note to tell a
 * site's login from a typed one.
 */
#include "app/dialogs/add_url_state.h"

#include "engine/http/retry_rules.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/network/site_choices.h"
#include "model/rows/torrent_links.h"
#include "model/rows/typed_address.h"

namespace harvel::app {

namespace {

// "magnet:?" and no blank inside: the address parser wants a host, which
// a magnet link has not.
std::optional<std::string> magnet_link(std::string_view trimmed) {
    if (engine::has_white_space(trimmed)) return std::nullopt;
    return model::magnet_from_text(trimmed);
}

// The scheme the text starts with ("mailto" of "mailto:a@b"), lower case;
// empty when it names none.
std::string typed_scheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (const char c : text.substr(0, colon)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Digits, plus, minus and dot count only after a first letter, so "1a:x" names no scheme.
        const bool allowed = letter || (!scheme.empty() && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
        // Capitals stand before small letters in ASCII, so a letter up to 'Z' is a capital: 'H'
        // (72) becomes 72 - 65 + 97 = 104, 'h'.
        scheme.push_back(static_cast<char>(letter && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return scheme;
}

// What is wrong with a typed text that is no address to download.
std::string address_problem(std::string_view typed) {
    const std::string_view text = engine::trim_white_space(typed);
    if (text.empty()) return i18n::tr("Invalid address: type or paste the address of a file");
    const std::string scheme = typed_scheme(text);
    // Magnet is passed over here: the message below lists it as a kind Harvel downloads, so a
    // refused magnet text gets one of the later reasons.
    if (!scheme.empty() && scheme != "magnet" && !engine::is_supported_scheme(scheme)) {
        return i18n::format_named(
            i18n::tr("Invalid address: Harvel downloads http, https, ftp and magnet links, not {scheme}"),
            {{"scheme", scheme}});
    }
    if (engine::has_white_space(text)) return i18n::tr("Invalid address: it has a space (type a space as %20)");
    return i18n::tr("Invalid address: no server name in it (like https://example.com/file.zip)");
}

bool same_login(const engine::Login& a, const engine::Login& b) { return a.user == b.user && a.password == b.password; }

}  // namespace

AddUrlDialog AddUrlDialog::create(std::vector<std::string> history, std::optional<std::uint64_t> request) {
    AddUrlDialog dialog;
    dialog.history = std::move(history);
    dialog.clipboard_request = request;
    return dialog;
}

std::expected<AcceptedAddress, std::string> read_typed_address(std::string_view typed) {
    if (auto magnet = magnet_link(engine::trim_white_space(typed))) return AcceptedAddress{std::move(*magnet), {}, {}};
    auto url = model::parse_address(typed);
    if (url && engine::is_supported_url(*url)) return AcceptedAddress{url->text(), std::move(*url), {}};
    return std::unexpected(address_problem(typed));
}

std::optional<std::string> clipboard_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = engine::trim_white_space(*text);
    if (magnet_link(trimmed)) return std::string(trimmed);
    const auto url = engine::Url::parse(trimmed);
    if (!url || !engine::is_supported_url(*url)) return std::nullopt;
    return std::string(trimmed);
}

void take_clipboard_answer(AddUrlDialog& dialog, const std::optional<std::string>& text) {
    dialog.clipboard_request.reset();
    // The request is used up even when the box has text by now and the answer is dropped.
    if (!dialog.address.empty()) return;
    if (auto address = clipboard_address(text)) dialog.address = std::move(*address);
}

void follow_site_login(AddUrlDialog& dialog, const model::Settings& settings) {
    // Without this check each call would look the login up again for an unchanged address.
    if (dialog.address == dialog.looked_up) return;
    dialog.looked_up = dialog.address;
    std::optional<engine::Login> found;
    // A half-typed address that does not parse counts as having no site login, so a login filled
    // in earlier leaves the boxes again.
    if (model::parse_address(dialog.address)) found = model::site_login_for(settings, dialog.address);
    auto& filled = dialog.filled_login;
    if (!found && !filled) return;
    if (found && filled && same_login(*found, *filled)) return;
    // Untouched means the boxes still hold what was filled in, or are off and empty when nothing
    // was. If "ann" was filled in and the user made it "bob", "bob" stays when the next address
    // brings "cy".
    const bool boxes_untouched = filled ? dialog.use_authorization && dialog.login == filled->user &&
                                              dialog.password == filled->password
                                        : !dialog.use_authorization && dialog.login.empty() &&
                                              dialog.password.empty();
    if (boxes_untouched) {
        dialog.use_authorization = found.has_value();
        dialog.login = found ? found->user : std::string{};
        dialog.password = found ? found->password : std::string{};
    }
    // Noted even when the boxes were left alone, so that add_url_login compares them with the
    // login of the present address, not of an earlier one.
    filled = std::move(found);
}

std::optional<engine::Login> add_url_login(const AddUrlDialog& dialog) {
    if (!dialog.use_authorization) return std::nullopt;
    // With "ann" and "x" filled in, unchanged boxes hand on nothing; a password changed to "y"
    // hands on "ann" with "y".
    if (dialog.filled_login && dialog.login == dialog.filled_login->user &&
        dialog.password == dialog.filled_login->password) {
        return std::nullopt;
    }
    return engine::Login{dialog.login, dialog.password};
}

std::optional<AcceptedAddress> submit_address(AddUrlDialog& dialog) {
    auto accepted = read_typed_address(dialog.address);
    if (!accepted) {
        dialog.error = std::move(accepted.error());
        return std::nullopt;
    }
    dialog.error.reset();
    accepted->login = add_url_login(dialog);
    return std::move(*accepted);
}

}  // namespace harvel::app
