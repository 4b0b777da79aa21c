/*
 * Maps attempts and failure reasons to slots, shown names and stored words through constant
 * tables. marker_slot links an attempt to whatever is kept per slot, and the two reason tables are
 * indexed by the enum's value, so they must keep the order of FailureReason.
 */
#include "ui/host/renderer/draw_attempt.h"

namespace harvel::ui::host {
namespace {

constexpr std::array<std::string_view, 7> reason_names{"NoAdapter", "NoFirstFrame", "EndedEarly", "LostTwice",
                                                       "TooOld",    "FrozeInDriver", "Other"};
// Renaming a word here makes records already on disk unrecognised, as reason_from_stored then
// finds no match.
constexpr std::array<std::string_view, 7> stored_names{"no-adapter", "no-first-frame", "ended-early", "lost-twice",
                                                       "too-old",    "froze-in-driver", "other"};
constexpr std::array<std::string_view, slot_count> slot_names{"GLX", "GLX (software)", "OpenGL ES (EGL)"};

}  // namespace

std::string_view display_name(DrawAttempt attempt) {
    if (auto slot = marker_slot(attempt)) return slot_names[*slot];
    // Any and None have no slot and show as plain "GLX".
    return slot_names[0];
}

std::optional<std::size_t> marker_slot(DrawAttempt attempt) {
    switch (attempt) {
        case DrawAttempt::Hardware: return 0;
        case DrawAttempt::Software: return 1;
        case DrawAttempt::OpenGl: return 2;
        case DrawAttempt::Any:
        case DrawAttempt::None: return std::nullopt;
    }
    return std::nullopt;
}

// at() throws std::out_of_range for a slot of 3 or more.
std::string_view slot_display_name(std::size_t slot) { return slot_names.at(slot); }

std::string_view reason_name(FailureReason reason) { return reason_names.at(static_cast<std::size_t>(reason)); }

std::string_view stored_reason_name(FailureReason reason) {
    return stored_names.at(static_cast<std::size_t>(reason));
}

// Needs an exact match: "too-old" sits at index 4, which is TooOld.
std::optional<FailureReason> reason_from_stored(std::string_view stored) {
    for (std::size_t at = 0; at < stored_names.size(); ++at) {
        if (stored_names[at] == stored) return static_cast<FailureReason>(at);
    }
    return std::nullopt;
}

}  // namespace harvel::ui::host
