#pragma once
// How this copy of the program was installed, as the crash session names
// it: a portable data folder beside the program (1), an AppImage (4), a
// Debian package (5), a release archive (7), else built from source (9).

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace harvel::app {

std::uint8_t install_kind();

// The detection with its inputs given: the program's path (empty when
// unknown), $APPIMAGE, the folder of dpkg's file lists and the build's
// release switch.
std::uint8_t install_kind_of(const std::filesystem::path& program, std::string_view appimage,
                             const std::filesystem::path& dpkg_lists, bool release_build);

// The session's label of a kind; an unknown value reads as built from source.
std::string_view install_label(std::uint8_t kind);

}  // namespace harvel::app
