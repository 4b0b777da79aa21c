#pragma once
// What the follow-up of a dragged-out file decides from what it saw: the
// folder changes collected while the drag and the follow-up ran, the drop
// effect the target named, whether the file is still where it was, and
// the time. `follow_step` is one look at all that; the loop that pumps the
// watch around it is `follow_drag_out.h`. No system calls here.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

namespace harvel::platform::dragout {

using Clock = std::chrono::steady_clock;

// One change seen in a watched folder, with full paths.
struct Renamed {
    std::filesystem::path from;
    std::filesystem::path to;
    bool operator==(const Renamed&) const = default;
};
struct Created {
    std::filesystem::path path;
    bool operator==(const Created&) const = default;
};
struct Deleted {
    std::filesystem::path path;
    bool operator==(const Deleted&) const = default;
};
using FolderChange = std::variant<Renamed, Created, Deleted>;

// The action the drop target accepted; `other` is one we offered none of
// (XdndActionAsk, XdndActionPrivate) or none at all.
enum class DropEffect : std::uint8_t { copy, move, link, other };

// Where the file went: a new path, or somewhere we cannot name.
struct MovedTo {
    std::filesystem::path path;
    bool operator==(const MovedTo&) const = default;
};
struct GoneUnknown {
    bool operator==(const GoneUnknown&) const = default;
};
struct NothingToReport {
    bool operator==(const NothingToReport&) const = default;
};
using FollowAnswer = std::variant<MovedTo, GoneUnknown, NothingToReport>;

// How long the follow-up looks between pumps, how long a missing file may
// stay missing before it counts as gone, and how long it looks at all
// (longer when the target said it moved the file, since a file manager
// may first ask where to put it).
inline constexpr std::chrono::milliseconds follow_tick{250};
inline constexpr std::chrono::seconds gone_after{3};
inline constexpr std::chrono::seconds follow_for{60};
inline constexpr std::chrono::seconds follow_moved_for{1800};

// What one look needs besides the changes.
struct FollowLook {
    Clock::time_point now;
    bool file_exists = true;
};

// What lives across looks.
struct FollowState {
    std::filesystem::path dragged;  // the file's real path
    DropEffect effect = DropEffect::other;
    Clock::time_point started;
    std::optional<Clock::time_point> gone_since;
};

// Same file-system path: exact names (Linux tells names apart by case),
// trailing slashes ignored.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// A Create of a file named as the dragged one, somewhere else.
std::optional<std::filesystem::path> moved_file_match(const FolderChange& change,
                                                      const std::filesystem::path& dragged);

// A place under the desktop's Trash ($XDG_DATA_HOME/Trash, or a mount's
// .Trash-UID / .Trash): the file is gone to where the user can't use it.
bool in_trash(const std::filesystem::path& path, const std::filesystem::path& data_home);

// One look over every change seen since the watch began: an answer, or
// none to look again after `follow_tick`. Logs what it found.
std::optional<FollowAnswer> follow_step(FollowState& state, const std::vector<FolderChange>& changes,
                                        const FollowLook& look, const std::filesystem::path& data_home);

}  // namespace harvel::platform::dragout
