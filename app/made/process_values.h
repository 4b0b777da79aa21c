#pragma once
// The process-wide values the window-less program, the command line and the
// crash monitor can touch, each made by its first reader and shared
// unchanged afterwards; nothing here is made at start for its own sake.
// The local-time clock is platform::clock::local_clock().

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/made/made_value.h"
#include "platform/keychain/keychain_store.h"

namespace re2 {
class RE2;
}

namespace harvel::app {

// QRV_OFFSCREEN is exactly "1": the off-screen test run.
bool offscreen();
bool offscreen_from(const char* value);

// QRV_ZOOM as a decimal number (fractions allowed, no blanks) from 0.5 to
// 4.0: the interface scale that wins over the setting, and the reason the
// saved window place is not used. None when missing, unreadable or out of
// that range.
std::optional<double> zoom_override();
std::optional<double> zoom_override_from(const char* value);

// Season and episode as "S01E02" (groups 1, 2) or "1x02" (groups 3, 4),
// letter case ignored.
inline constexpr const char* episode_pattern_text =
    R"((?i)(?:\bS(\d{1,4})[ ._-]?E(\d{1,4})|\b(\d{1,2})x(\d{1,3})\b))";
const re2::RE2& episode_pattern();

// This copy runs from a temporary folder (false when its path is unknown).
bool runs_from_temp_folder();

// The credential store over the data folder: the system's keychain unless
// this is a portable copy without QRV_DATA_DIR. Also what any other reader
// of the store gets, once `name_keychain_source` has run.
std::shared_ptr<platform::secrets::KeychainStore> keychain_store();
// Tells the store where its folder comes from; cheap, and makes nothing.
void name_keychain_source();
// Whether a data folder's secrets go to the system's keychain.
bool uses_system_store(const char* data_dir_variable, bool portable_folder_exists);

}  // namespace harvel::app
