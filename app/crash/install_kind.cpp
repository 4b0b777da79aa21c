// Telling the install kind from the program's place and the system's
// package lists.

#include "app/crash/install_kind.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/crashui/code_host.h"
#include "tools/signed_lists.h"

namespace harvel::app {
namespace {

// The kind number is the index here, so the order must stay in step with the numbers
// install_kind_of returns; the last label also serves unknown kinds.
constexpr std::array<std::string_view, 10> labels = {
    "The installer (setup.exe)", "The portable zip", "The plain zip", "The .dmg", "The AppImage",
    "The .deb", "The .rpm", "The .tar.gz", "Another package manager", "Built from source"};

// Each .list file names one installed path per line, and only a whole line equal to the program's
// path counts. A folder that cannot be opened gives an empty walk and so false.
bool listed_by_dpkg(const std::filesystem::path& program, const std::filesystem::path& lists) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(lists, error)) {
        if (entry.path().extension() != ".list") continue;
        std::ifstream list(entry.path());
        for (std::string line; std::getline(list, line);)
            if (line == program.string()) return true;
    }
    return false;
}

}  // namespace

// The first match wins, so the order matters: a release build that dpkg lists answers 5, and 7 is
// left for one that no earlier check claimed.
std::uint8_t install_kind_of(const std::filesystem::path& program, std::string_view appimage,
                             const std::filesystem::path& dpkg_lists, bool release_build) {
    if (program.empty()) return 9;
    std::error_code error;
    if (std::filesystem::is_directory(program.parent_path() / "data", error)) return 1;
    if (!appimage.empty() && std::filesystem::equivalent(std::filesystem::path(appimage), program, error)) return 4;
    if (listed_by_dpkg(program, dpkg_lists)) return 5;
    if (release_build) return 7;
    return 9;
}

// If the link cannot be read, an empty path goes on, which gives kind 9.
std::uint8_t detect_install_kind() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    const char* appimage = std::getenv("APPIMAGE");
#ifdef HARVEL_RELEASE
    constexpr bool release_build = true;
#else
    constexpr bool release_build = false;
#endif
    return install_kind_of(error ? std::filesystem::path() : program, appimage ? appimage : "",
                           "/var/lib/dpkg/info", release_build);
}

// The whole text must be one number in range: "5" gives 5, while "5x", "12" and an empty text give
// nothing and leave the detection to decide.
std::optional<std::uint8_t> test_install_kind(const char* given, bool releases_local) {
    if (given == nullptr || !releases_local) return std::nullopt;
    int value = -1;
    const std::string_view text(given);
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < 0 || value > 9) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The static's initialisation is thread-safe, which matters because the monitor's link thread asks
// too. A change of the environment after the first call has no effect.
std::uint8_t install_kind() {
    // Asked every frame by the update window: the disk is looked at once.
    static const std::uint8_t kind = [] {
        const bool local = tools::test_release_address().has_value() || local_test_code_host().has_value();
        return test_install_kind(std::getenv("QRV_TEST_INSTALL_KIND"), local).value_or(detect_install_kind());
    }();
    return kind;
}

std::string_view install_label(std::uint8_t kind) { return kind < labels.size() ? labels[kind] : labels[9]; }

}  // namespace harvel::app
