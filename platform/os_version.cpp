// os-release(5) is a list of shell variable assignments: a value is read
// as the shell would, its quotes and backslash escapes undone, and the
// last assignment of a name wins.

#include "platform/os_version.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace harvel::platform {
namespace {

constexpr std::string_view pretty_key = "PRETTY_NAME=";
constexpr std::string_view default_name = "Linux";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value after "NAME=" as one shell word: single quotes keep
// everything, double quotes let a backslash escape only $ ` " and \, and
// outside quotes a backslash escapes any character; an unquoted blank ends
// the word (what follows would be a command, or a comment).
std::string shell_word(std::string_view text) {
    std::string word;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < text.size() &&
                       std::string_view("$`\"\\").find(text[i + 1]) != std::string_view::npos) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            if (i + 1 < text.size()) word += text[++i];
        } else if (is_blank(c)) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

std::optional<std::string> read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

std::string pretty_name(std::string_view text) {
    std::string name;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
        if (line.starts_with(pretty_key)) name = shell_word(line.substr(pretty_key.size()));
    }
    return name.empty() ? std::string(default_name) : name;
}

std::string kernel_release() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    return names.release;
}

}  // namespace

std::string os_version(const std::filesystem::path& os_release,
                       const std::filesystem::path& fallback) {
    std::optional<std::string> text = read_text(os_release);
    if (!text) text = read_text(fallback);
    return (text ? pretty_name(*text) : std::string(default_name)) + ", kernel " + kernel_release();
}

}  // namespace harvel::platform
