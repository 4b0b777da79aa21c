#pragma once
// The desktop's file manager over the session bus
// (org.freedesktop.FileManager1): shows a file selected in its folder. The
// file goes as a file:// address with every byte outside the unreserved
// set percent-encoded, so any name arrives as it is on disk.

#include <expected>
#include <filesystem>
#include <string>

namespace harvel::platform {

struct FileManagerError {
    bool no_service = false;  // no file manager answers on the bus
    std::string message;
};

std::expected<void, FileManagerError> file_manager_show_item(const std::filesystem::path& file);

// "file://" and the absolute path, percent-encoded byte by byte.
std::string file_address(const std::filesystem::path& absolute);

}  // namespace harvel::platform
