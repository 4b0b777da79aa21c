#pragma once
// What the program knows about the browsers on this computer: the
// installed ones (the desktop files that open web links) and the state of
// the browsers' native-messaging host registration, folded over every
// browser's manifest (the user's, else the computer's).

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "ipc/browsers/host_folders.h"
#include "platform/default_browser.h"
#include "platform/text_paths.h"

namespace harvel::app::extension {

// Desktop files in XDG order that handle x-scheme-handler/https or http,
// neither Hidden nor NoDisplay, whose Exec program exists (a bare name
// looked up on PATH); named by the browser table, else by their Name.
std::vector<platform::BrowserEntry> installed_browsers(const platform::XdgFolders& folders);

namespace registration {
struct Registered {
    bool operator==(const Registered&) const = default;
};
struct NotRegistered {
    bool operator==(const NotRegistered&) const = default;
};
// A manifest names a host program that is not there.
struct HostMissing {
    std::filesystem::path program;
    bool operator==(const HostMissing&) const = default;
};
// A manifest that can't be read: the copy that wrote it is gone.
struct CopyGone {
    std::filesystem::path manifest;
    bool operator==(const CopyGone&) const = default;
};
}  // namespace registration

using HostRegistration =
    std::variant<registration::Registered, registration::NotRegistered, registration::HostMissing,
                 registration::CopyGone>;

// The first broken registration decides; else Registered when some
// browser holds a working one, NotRegistered when none holds any.
HostRegistration host_registration_status(const std::vector<ipc::HostFolder>& folders);
HostRegistration host_registration_status();

// Some browser holds a registration, working or not.
bool holds_registration(const std::vector<ipc::HostFolder>& folders);

}  // namespace harvel::app::extension
