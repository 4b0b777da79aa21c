#pragma once
// The system's version as problem reports name it: the distribution's
// PRETTY_NAME from os-release(5) and the kernel's release, as in
// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".

#include <filesystem>
#include <string>

namespace harvel::platform {

// The first of the two files that can be read is the one os-release(5)
// says to use; without a PRETTY_NAME in it (or without either file) the
// name is "Linux", its documented default. Never fails.
std::string os_version(const std::filesystem::path& os_release = "/etc/os-release",
                       const std::filesystem::path& fallback = "/usr/lib/os-release");

}  // namespace harvel::platform
