#pragma once
// "File Properties" of one download: what its window holds while open
// (one per download), what may be changed as the row stands now, the
// address check, and the change set OK hands to `property_results`.
// The window is ui/dialogs/properties/.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/result_maps.h"
#include "app/tasks/result_slot.h"
#include "model/records/item.h"

namespace harvel::app {

class App;

struct PropertiesState {
    std::uint64_t id = 0;
    std::string address;
    std::string description;
    std::string referer;
    std::string login;
    std::string password;
    std::optional<std::filesystem::path> move_folder;  // chosen with "Move"
    std::optional<std::string> error;                  // cleared when the address is edited
    bool direct = false;
    // The service whose account takes the row's address, as this frame
    // finds it: the "Through {service}" box shows only with one.
    std::optional<std::string> service;
    bool shows_other_address = false;  // the box holds an address that is not the row's
    // "Type:": "{EXT} File" until the desktop's type names, asked by a job
    // when the window opened (they are files the window thread never
    // reads), have answered in `type_lookup`.
    std::string type_name;
    std::shared_ptr<ResultSlot<std::string>> type_lookup;

    bool operator==(const PropertiesState&) const = default;
};

// The state with the type named by its extension alone.
PropertiesState properties_state_of(const model::Item& row);
// Each frame: a video's box follows the address it fetches while it runs
// (its media address once known), and goes back to the row's own address
// when that is what there is to show.
void follow_video_address(PropertiesState& state, const model::Item& row);
// The desktop's name for the file's type, else "{EXT} File", else "File".
// Reads the desktop's type database: a job's, never the window thread's.
std::string type_name_of(const std::string& file_name);
// "{EXT} File", else "File".
std::string extension_type_name(const std::string& file_name);
// The open windows' type names whose look-up has answered.
void take_type_names(App& app);

// Finished, running, a torrent, or another address shown: read-only.
bool address_editable(const model::Item& row, const PropertiesState& state);
// The hover of a disabled "Move" (`movable` is app/moves/move_jobs.h's).
std::string move_hint(const model::Item& row);
// An address that cannot be edited is always acceptable; one that can
// must be http(s) or ftp(s).
bool address_acceptable(const model::Item& row, const PropertiesState& state);
// What OK changes: the typed texts, the login while its box is not empty,
// a new address only where it may change and differs, the chosen folder.
PropertyChanges changes_of(const model::Item& row, const PropertiesState& state);

// Opens the row's window, or brings an open one to the front.
void open_properties_window(App& app, std::uint64_t id);

}  // namespace harvel::app
