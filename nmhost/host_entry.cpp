/*
 * Runs the host program: the first argument selects help, version, registration, removal or
 * repair, and anything else must prove to be a browser calling for the extension. Only an accepted
 * caller reaches the message loop on standard input and output. Each path returns an exit code, 0
 * for success and 1 after an error line, and finish gives the failing ones their common form.
 */
#include "nmhost/host_entry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "i18n/tr.h"
#include "nmhost/browser_loop.h"
#include "nmhost/dispatch.h"
#include "nmhost/host_ids.h"
#include "nmhost/registration.h"

namespace harvel::nmhost {
namespace {

constexpr std::string_view all_users_switch = "--all-users";

// Errors go to stderr because stdout carries the message frames, and stray text there would be
// read as a length.
void error_line(std::string_view text) {
    const std::string line = "harvel-nmhost: " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

// A person who runs the host by hand asks what it is; no browser names
// these words as its caller.
std::string help_text() {
    return i18n::tr(
               "harvel-nmhost: the browsers' native-messaging host of Harvel. The browser starts it for the Harvel "
               "extension; it is not run by hand.\n"
               "\n"
               "Usage: harvel-nmhost --register [--all-users]     make the browsers find it (per user, or for all "
               "users)\n"
               "       harvel-nmhost --unregister [--all-users]   take those files away again\n"
               "       harvel-nmhost --repair                     compare the user's files with the machine's\n"
               "       harvel-nmhost -h | --help | -V | --version") +
           "\n";
}

int finish(const std::expected<void, std::string>& done) {
    if (done) return 0;
    error_line(done.error());
    return 1;
}

}  // namespace

// Writes the arguments as a quoted list so that odd bytes stay visible in the refusal: `a"b` and a
// tab give `["a\"b", "\t"]`, and no arguments give `[]`.
std::string argument_list_text(std::span<const std::string> arguments) {
    std::string text = "[";
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        if (at > 0) text += ", ";
        text += '"';
        for (const char c : arguments[at]) {
            // Where char is signed, bytes from 0x80 up are negative and would pass the `< 0x20`
            // test; as unsigned values they go through unescaped and UTF-8 stays readable.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (c == '\n') {
                text += "\\n";
            } else if (c == '\r') {
                text += "\\r";
            } else if (c == '\t') {
                text += "\\t";
            } else if (byte < 0x20 || byte == 0x7f) {
                char escaped[sizeof "\\u{7f}"];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
                text += escaped;
            } else {
                text += c;
            }
        }
        text += '"';
    }
    return text + "]";
}

// Chromium browsers pass the extension's origin as the first argument, Firefox the manifest's path
// first and the extension's id second. Hence the two positions, and the size test before the
// second is read.
bool caller_accepted(std::span<const std::string> arguments) {
    if (arguments.empty()) return false;
    for (const std::string& id : chromium_extension_ids()) {
        if (arguments[0] == extension_origin(id)) return true;
    }
    return arguments.size() >= 2 && arguments[1] == FIREFOX_EXTENSION_ID;
}

int nmhost_main(std::span<const std::string> arguments) {
    // The switch is found at any place, but the mode is read only from the first argument:
    // `--all-users --register` registers nothing and goes on to the caller check.
    const RegistryRoot root = std::ranges::find(arguments, all_users_switch) != arguments.end()
                                  ? RegistryRoot::Machine
                                  : RegistryRoot::User;
    // With no arguments the mode is empty, matches none of the names and ends in the caller's
    // refusal.
    const std::string_view mode = arguments.empty() ? std::string_view{} : std::string_view(arguments[0]);
    if (mode == "--help" || mode == "-h") {
        std::fputs(help_text().c_str(), stdout);
        return 0;
    }
    if (mode == "--version" || mode == "-V") {
        std::fputs(("harvel-nmhost " + std::string(host_version) + "\n").c_str(), stdout);
        return 0;
    }
    if (mode == "--repair") return finish(repair_host());
    if (mode == "--register") return finish(register_host(root));
    if (mode == "--unregister") return finish(unregister_host(root));
    // No browser here starts a host without naming its caller.
    if (mode == "--safari") return finish(std::unexpected(std::string("--safari: Safari runs only on macOS")));
    if (mode == "--package-manifests") {
        return finish(std::unexpected(
            std::string("--package-manifests: packages run harvel-nmhost --register --all-users instead")));
    }
    // Must stay ahead of the loop, so that a refused caller has no message read or answered.
    if (!caller_accepted(arguments)) {
        return finish(std::unexpected("refusing caller " + argument_list_text(arguments) + ": not the Harvel extension"));
    }
    auto ended = nmhost_browser_loop(STDIN_FILENO, STDOUT_FILENO);
    // Success covers the browser closing its end between messages, the normal way for the host to
    // stop.
    if (ended) return 0;
    return finish(std::unexpected(ended.error().user_text()));
}

}  // namespace harvel::nmhost
