// One write per line on a descriptor opened for appending: the kernel
// keeps lines of several processes whole. The file holds sites and file
// names, so it and its folder are the user's alone.

#include "nmhost/host_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "i18n/text_pieces.h"
#include "ipc/data_dir.h"
#include "nmhost/addresses.h"

namespace harvel::nmhost {

namespace {

constexpr mode_t private_folder = 0700;
constexpr mode_t private_file = 0600;
constexpr std::string_view line_head = "  INFO nmhost qrv_nmhost: ";

// 2026-03-01T14:05:09.041236Z
std::string utc_stamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    ::gmtime_r(&whole, &parts);
    char stamp[40];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(stamp + length, sizeof stamp - length, ".%06lldZ", static_cast<long long>(micros));
    return stamp;
}

bool is_control_start(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return true;
    return byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

std::string clip_for_log(std::string_view text, std::size_t count) {
    const std::string cut = first_characters(text, count);
    std::string clipped;
    clipped.reserve(cut.size());
    for (std::size_t at = 0; at < cut.size(); ++at) {
        if (!is_control_start(cut, at)) {
            clipped.push_back(cut[at]);
            continue;
        }
        clipped.push_back(' ');
        if (cut[at] == '\xC2') ++at;  // a C1 control takes two bytes
    }
    return clipped;
}

void append_log_line(const std::filesystem::path& data_folder, std::string_view text) {
    const std::filesystem::path logs = data_folder / "logs";
    ::mkdir(data_folder.c_str(), private_folder);
    ::mkdir(logs.c_str(), private_folder);
    const std::string line = utc_stamp() + std::string(line_head) + std::string(text) + "\n";
    const int file = ::open((logs / "qrv.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                            private_file);
    if (file < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(file, line.data(), line.size());
    ::close(file);
}

void nmhost_log(std::string_view text) {
    if (const auto folder = ipc::data_dir()) append_log_line(*folder, text);
}

std::string describe_kept_download(std::string_view browser, std::string_view name, std::string_view site,
                                   std::string_view reason, bool private_window) {
    std::string what;
    if (private_window) {
        what = "a download from a private window";
    } else {
        const std::string clipped_name = clip_for_log(name, log_name_limit);
        const std::string clipped_site = clip_for_log(site, log_name_limit);
        const bool has_name = !i18n::trim_unicode_space(clipped_name).empty();
        const bool has_site = !i18n::trim_unicode_space(clipped_site).empty();
        if (has_name && has_site) {
            what = clipped_name + " from " + clipped_site;
        } else if (has_site) {
            what = "a download from " + clipped_site;
        } else if (has_name) {
            what = clipped_name;
        } else {
            what = "a download";
        }
    }
    const std::string_view who = browser.empty() ? std::string_view("a browser") : browser;
    return "browser integration: " + std::string(who) + " keeps " + what + ": " + std::string(reason);
}

}  // namespace harvel::nmhost
