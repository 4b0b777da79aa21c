#pragma once
// Making a name safe to create: on Linux, and on the Windows machines the
// files are shared with (forbidden characters, device names, trailing dots
// and spaces that Windows silently drops).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// Never empty, never a path: '/', '\\', NUL and the other characters Windows
// forbids become '_', so the result is one plain name (never "." or "..").
std::string sanitize_file_name(std::string_view name);

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and LPT0-9 (also with ¹²³),
// with any extension: Windows opens the device instead of the file.
bool is_reserved_device_name(std::string_view name);

// The name shortened so it fits into `folder` with room for the engine's
// suffixes; none when the folder leaves too little room. Characters are not
// changed.
std::optional<std::string> sanitize_file_name_in(const std::filesystem::path& folder,
                                                 std::string_view name);

// Like `sanitize_file_name_in` with more room kept free (for names the user
// may still edit and number); the extension is kept whole.
std::optional<std::string> shorten_to_fit(const std::filesystem::path& folder,
                                          std::string_view name);

// Whether folder/name leaves room for the suffixes of every file the engine
// puts beside a download.
bool path_fits(const std::filesystem::path& folder, std::string_view name);

// Whether the path as it stands is within the limits, every component too.
bool path_within_limits(const std::filesystem::path& path);

}  // namespace harvel::engine
