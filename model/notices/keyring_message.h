#pragma once
// What the video dialog tells the user when yt-dlp could not read a
// browser's cookies because the system's keyring is locked.

#include <string>
#include <string_view>

namespace harvel::model {

std::string keyring_message(std::string_view browser);

}  // namespace harvel::model
