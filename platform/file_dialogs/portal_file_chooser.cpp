/*
 * Asks the desktop portal for a file or folder over the session bus and brings back one path. The
 * request is written by two callbacks, one for the leading strings and one for the options
 * dictionary; the reply's results are then searched for a URI, which becomes a path. A request
 * that fails is an error, while a dialog that ends without a usable path is an empty optional.
 */
#include "platform/file_dialogs/portal_file_chooser.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_dialogs/dialog_globs.h"

namespace harvel::platform {

namespace {

constexpr const char* file_chooser_interface = "org.freedesktop.portal.FileChooser";

// filters a(sa(us)): each pattern as kind 0, a glob.
int append_filters(sd_bus_message* call, const std::vector<DialogFilter>& filters) {
    // Each step runs only while r is not negative, so the first failure skips the rest and is what
    // the caller gets.
    int r = sd_bus_message_open_container(call, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(call, "s", "filters");
    if (r >= 0) r = sd_bus_message_open_container(call, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "(sa(us))");
    for (const DialogFilter& filter : filters) {
        if (r >= 0) r = sd_bus_message_open_container(call, 'r', "sa(us)");
        if (r >= 0) r = sd_bus_message_append(call, "s", filter.name.c_str());
        if (r >= 0) r = sd_bus_message_open_container(call, 'a', "(us)");
        for (const std::string& extension : filter.extensions) {
            // The temporary glob lives until the end of this statement, and sd-bus copies the
            // string into the message.
            if (r >= 0) r = sd_bus_message_append(call, "(us)", 0U, extension_glob(extension).c_str());
        }
        if (r >= 0) r = sd_bus_message_close_container(call);
        if (r >= 0) r = sd_bus_message_close_container(call);
    }
    // Closed from the inside out: the filter array, the variant, then the dictionary entry.
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    return r;
}

// current_folder is a byte array ending in NUL, as paths need not be UTF-8.
int append_folder(sd_bus_message* call, const std::filesystem::path& folder) {
    const std::string& bytes = folder.native();
    int r = sd_bus_message_open_container(call, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(call, "s", "current_folder");
    if (r >= 0) r = sd_bus_message_open_container(call, 'v', "ay");
    // The size counts the NUL that c_str() guarantees: "/tmp" goes out as 5 bytes.
    if (r >= 0) r = sd_bus_message_append_array(call, 'y', bytes.c_str(), bytes.size() + 1);
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    return r;
}

int append_options(sd_bus_message* call, const DialogRequest& dialog) {
    // sd-bus reads a "b" argument as an int, so 0 and 1 are passed rather than a bool.
    int r = sd_bus_message_append(call, "{sv}", "modal", "b", 0);
    if (r >= 0 && dialog.kind == DialogKind::pick_folder) r = sd_bus_message_append(call, "{sv}", "directory", "b", 1);
    if (r >= 0 && !dialog.filters.empty()) r = append_filters(call, dialog.filters);
    if (r >= 0 && dialog.folder && !dialog.folder->empty()) r = append_folder(call, *dialog.folder);
    if (r >= 0 && dialog.name && dialog.kind == DialogKind::save_file) {
        r = sd_bus_message_append(call, "{sv}", "current_name", "s", dialog.name->c_str());
    }
    return r;
}

// The first of the results' "uris"; none when there is none.
std::optional<std::string> first_uri(sd_bus_message* results) {
    if (sd_bus_message_enter_container(results, 'a', "{sv}") < 0) return std::nullopt;
    std::optional<std::string> found;
    // Entering gives 0 at the end of the array and a negative value on error; both end the loop.
    while (sd_bus_message_enter_container(results, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(results, "s", &key) < 0) return found;
        if (key != nullptr && std::strcmp(key, "uris") == 0 && !found) {
            if (sd_bus_message_enter_container(results, 'v', "as") < 0) return found;
            if (sd_bus_message_enter_container(results, 'a', "s") < 0) return found;
            const char* uri = nullptr;
            // The pointer belongs to the message, so the text is copied into `found`. An empty
            // list reads as 0 and leaves it unset.
            if (sd_bus_message_read(results, "s", &uri) > 0 && uri != nullptr) found = uri;
            return found;
        }
        // The value has to be skipped and the entry left before the next entry can be entered.
        if (sd_bus_message_skip(results, "v") < 0) return found;
        if (sd_bus_message_exit_container(results) < 0) return found;
    }
    return found;
}

}  // namespace

std::expected<std::optional<std::filesystem::path>, dbus::PortalRequestError> portal_file_chooser(
    const DialogRequest& dialog) {
    const dbus::Bus bus = dbus::open_session_bus();
    if (!bus) return std::unexpected(dbus::PortalRequestError{.absent = true, .message = "no session bus"});
    // Held in a local because the callback below captures it by reference; a missing title is sent
    // as an empty string.
    const std::string title = dialog.title.value_or("");
    const auto response = dbus::portal_request(
        bus.get(), file_chooser_interface, dialog.kind == DialogKind::save_file ? "SaveFile" : "OpenFile",
        [&title](sd_bus_message* call) { return sd_bus_message_append(call, "ss", "", title.c_str()); },
        [&dialog](sd_bus_message* call) { return append_options(call, dialog); });
    if (!response) return std::unexpected(response.error());
    // Any code but success, a cancelled dialog included, counts as nothing chosen.
    if (response->code != dbus::response_success || !response->results) return std::nullopt;
    const auto uri = first_uri(response->results.get());
    if (!uri) return std::nullopt;
    // A URI that is not a plain local file also ends as an empty optional.
    return file_uri_path(*uri);
}

}  // namespace harvel::platform
