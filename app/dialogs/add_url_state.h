#pragma once
// The Add URL dialog's state and the rules it follows between frames,
// apart from its window: how a typed address is read, which clipboard
// text may fill the empty box, how a site login follows the address
// without overwriting what the user typed, and which login goes on with an
// accepted address. Up and Down in the history are the history box's.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/url.h"
#include "model/settings/settings.h"

namespace harvel::app {

// What the dialog hands back on OK: the address in its normalised form
// (a magnet link as typed, trimmed: it has no host to parse) and the login
// typed for it (none: the site's own login, looked up again later).
struct AcceptedAddress {
    std::string text;
    std::optional<engine::Url> url;  // none for a magnet link
    std::optional<engine::Login> login;
};

struct AddUrlDialog {
    std::string address;
    std::string login;
    std::string password;
    std::vector<std::string> history;  // newest first, as it stood at opening
    std::string looked_up;
    std::optional<std::string> error;
    std::optional<engine::Login> filled_login;
    std::optional<std::uint64_t> clipboard_request;
    bool use_authorization = false;
    bool history_open = false;
    // The address box took the focus on the first pass, whatever another
    // window (one that closed without saying so) still holds.
    bool focus_given = false;

    // A fresh dialog over `history`, waiting for clipboard reading `request`.
    static AddUrlDialog create(std::vector<std::string> history, std::optional<std::uint64_t> request);
};

// The typed address as a download address (http, https, ftp, ftps, ftpes
// or a magnet link; a bare host reads as https), without a login yet,
// else "Invalid address".
std::expected<AcceptedAddress, std::string> read_typed_address(std::string_view typed);

// The clipboard text that may fill the box: trimmed, and only one the plain
// parser (no scheme added) reads as a supported address or a magnet link.
std::optional<std::string> clipboard_address(const std::optional<std::string>& text);

// The clipboard's answer to the dialog's reading, taken once: it fills the
// box only while the box is still empty.
void take_clipboard_answer(AddUrlDialog& dialog, const std::optional<std::string>& text);

// Keeps the login boxes in step with the site logins as the address
// changes; a login the user typed is never overwritten.
void follow_site_login(AddUrlDialog& dialog, const model::Settings& settings);

// The login handed on with an accepted address: none while "Use
// authorization" is off or the boxes still hold the site's own login.
std::optional<engine::Login> add_url_login(const AddUrlDialog& dialog);

// OK or Enter: the accepted address, or none with the error line set.
std::optional<AcceptedAddress> submit_address(AddUrlDialog& dialog);

}  // namespace harvel::app
