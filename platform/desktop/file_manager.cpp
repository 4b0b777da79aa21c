/*
 * Makes one blocking call on the session bus, asking the file manager to show a file, and reports
 * failure in a form that tells an absent service from a call that went wrong. The path is made
 * absolute and encoded as an address before it is sent.
 */
#include "platform/desktop/file_manager.h"

#include "platform/dbus/bus.h"

namespace harvel::platform {

namespace {

constexpr const char* manager_name = "org.freedesktop.FileManager1";
constexpr const char* manager_path = "/org/freedesktop/FileManager1";
constexpr const char* manager_interface = "org.freedesktop.FileManager1";

// The slash is let through as well, so the path's separators stay readable as separators in the
// address.
bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string file_address(const std::filesystem::path& absolute) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15: a space
    // (0x20) becomes %20, and "é" in UTF-8 (C3 A9) becomes %C3%A9.
    for (const unsigned char c : absolute.native()) {
        if (unreserved(c)) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 0x0F];
        }
    }
    return address;
}

std::expected<void, FileManagerError> file_manager_show_item(const std::filesystem::path& file) {
    const dbus::Bus bus = dbus::open_session_bus();
    if (!bus) return std::unexpected(FileManagerError{.no_service = true, .message = {}});
    std::error_code ignored;
    const std::string address = file_address(std::filesystem::absolute(file, ignored));
    dbus::ErrorHolder error;
    sd_bus_message* raw_reply = nullptr;
    // "ass" is an array of strings followed by a string: the 1 is the array's length, the address
    // its one element, and the empty string the separate last argument.
    const int r = sd_bus_call_method(bus.get(), manager_name, manager_path, manager_interface, "ShowItems",
                                     &error.error, &raw_reply, "ass", 1, address.c_str(), "");
    const dbus::Message reply(raw_reply);
    if (r < 0)
        return std::unexpected(
            FileManagerError{.no_service = dbus::means_absent(error.error), .message = dbus::error_text(error.error, r)});
    return {};
}

}  // namespace harvel::platform
