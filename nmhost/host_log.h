#pragma once
// The host's log, logs/qrv.log in the data folder: one line per download
// left to the browser and per video look-up, appended by every host
// process at once without locks. Browser texts are cut and their control
// characters blanked first, so one event is always one line.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::nmhost {

// How much of a browser's site or file name, and of a state or reason
// word, a line keeps.
inline constexpr std::size_t log_name_limit = 200;
inline constexpr std::size_t log_word_limit = 32;

// The first `count` characters, U+0000-U+001F and U+007F-U+009F blanked.
std::string clip_for_log(std::string_view text, std::size_t count);

// "{time}  INFO nmhost qrv_nmhost: {text}" in the data folder's log; a
// line that cannot be written is dropped, never reported.
void nmhost_log(std::string_view text);
void append_log_line(const std::filesystem::path& data_folder, std::string_view text);

// The line's text for a download the browser keeps.
std::string describe_kept_download(std::string_view browser, std::string_view name, std::string_view site,
                                   std::string_view reason, bool private_window);

}  // namespace harvel::nmhost
