#pragma once
// How this copy of the program was installed, as the crash session names
// it: a portable data folder beside the program (1), an AppImage (4), a
// Debian package (5), a release archive (7), else built from source (9).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::app {

// This run's kind, detected once. A test names one in
// QRV_TEST_INSTALL_KIND, which counts only while QRV_TEST_RELEASES or
// QRV_TEST_CODE_HOST names this computer.
std::uint8_t install_kind();
std::uint8_t detect_install_kind();

// The test's kind: a number 0 to 9, and only with local test releases.
std::optional<std::uint8_t> test_install_kind(const char* given, bool releases_local);

// The detection with its inputs given: the program's path (empty when
// unknown), $APPIMAGE, the folder of dpkg's file lists and the build's
// release switch.
std::uint8_t install_kind_of(const std::filesystem::path& program, std::string_view appimage,
                             const std::filesystem::path& dpkg_lists, bool release_build);

// The session's label of a kind; an unknown value reads as built from source.
std::string_view install_label(std::uint8_t kind);

}  // namespace harvel::app
