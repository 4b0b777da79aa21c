// The window program's switches (/d, -p, --show...) read into a request,
// letters in either case; a magnet link or .torrent file is the address.

#include <algorithm>
#include <string_view>

#include "ipc/request.h"

namespace harvel::ipc {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    return lowered;
}

// The value of /show in lower case, but for what follows the colon of a
// word that names a file or a category, which is kept as given.
std::string show_target(std::string_view text) {
    constexpr std::string_view named[] = {"import", "theme-add", "category", "category-delete", "category-remove"};
    const std::size_t colon = text.find(':');
    std::string word = ascii_lowered(text.substr(0, colon));
    if (colon == std::string_view::npos) return word;
    const bool kept = std::find(std::begin(named), std::end(named), word) != std::end(named);
    const std::string_view after = text.substr(colon + 1);
    return word + ":" + (kept ? std::string(after) : ascii_lowered(after));
}

// The switch an argument names: without its leading "/" and "-", in lower
// case for ASCII letters only.
std::string switch_key(std::string_view argument) {
    const std::size_t start = argument.find_first_not_of("/-");
    return start == std::string_view::npos ? std::string() : ascii_lowered(argument.substr(start));
}

bool is_magnet_link(std::string_view argument) {
    constexpr std::string_view scheme = "magnet:";
    return argument.size() >= scheme.size() && ascii_lowered(argument.substr(0, scheme.size())) == scheme;
}

bool is_torrent_file(std::string_view argument) { return ascii_lowered(argument).ends_with(".torrent"); }

// The request the arguments make, the arguments it skipped, and the first
// switch that found no value.
struct ReadArguments {
    IpcRequest request;
    bool recognised = false;
    std::vector<std::string> skipped;
    std::optional<std::string> without_value;
};

// A switch that takes the next argument, whatever it looks like; at the end
// of the list it clears its member and is noted.
std::optional<std::string> value_after(std::span<const std::string> arguments, std::size_t& at, ReadArguments& read) {
    if (at + 1 >= arguments.size()) {
        if (!read.without_value) read.without_value = arguments[at];
        return std::nullopt;
    }
    return arguments[++at];
}

ReadArguments read_arguments(std::span<const std::string> arguments) {
    ReadArguments read;
    IpcRequest& request = read.request;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const std::string key = switch_key(argument);
        bool known = true;
        if (key == "d") {
            request.url = value_after(arguments, at, read);
        } else if (key == "p") {
            request.dir = value_after(arguments, at, read);
        } else if (key == "f") {
            request.name = value_after(arguments, at, read);
        } else if (key == "a") {
            request.later = true;
        } else if (key == "n") {
            request.silent = true;
        } else if (key == "s") {
            request.start_queue = true;
        } else if (key == "h" || key == "q") {
            // accepted and ignored, as the older switches were
        } else if (key == "exit") {
            request.exit = true;
        } else if (key == "show") {
            request.show = value_after(arguments, at, read).transform(show_target);
        } else if (key == "startup") {
            request.startup = true;
        } else if (is_magnet_link(argument) || is_torrent_file(argument)) {
            request.url = argument;
        } else {
            known = false;
            read.skipped.push_back(argument);
        }
        read.recognised = read.recognised || known;
    }
    return read;
}

}  // namespace

std::optional<IpcRequest> IpcRequest::from_args(std::span<const std::string> arguments) {
    ReadArguments read = read_arguments(arguments);
    if (!read.recognised) return std::nullopt;
    return std::move(read.request);
}

std::vector<std::string> IpcRequest::skipped_args(std::span<const std::string> arguments) {
    return read_arguments(arguments).skipped;
}

std::optional<std::string> IpcRequest::switch_without_value(std::span<const std::string> arguments) {
    return read_arguments(arguments).without_value;
}

}  // namespace harvel::ipc
