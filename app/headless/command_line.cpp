// The window-less mode's options go through CLI11, which only has to say
// whether the line holds anything else; their values are read later, with
// their environment fallbacks (options.h). A windowed start's switches keep
// the start-up grammar of the running instance (`IpcRequest::from_args`),
// which CLI11 cannot express ("/d", "--D"), so its refusals come from the
// arguments that grammar skips.

#include "app/headless/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "app/headless/build_info.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/request.h"

namespace harvel::app::headless {
namespace {

// Exit codes: a shown help or version counts as success, a refused line does not.
constexpr int shown = 0;
constexpr int refused = 2;
constexpr std::string_view update_marker = "/updated";

// Compares exactly, so "-V" asks for the version and "-v" does not.
bool is_any_of(const std::string& argument, std::initializer_list<std::string_view> names) {
    return std::ranges::find(names, argument) != names.end();
}

std::string usage_lines() {
    return i18n::tr(
        "Usage: harvel [-d URL] [-p FOLDER] [-f NAME] [-a] [-n] [-s] [/exit] [MAGNET | FILE.torrent] [--data DIR]\n"
        "       harvel --headless [--data DIR] [--downloads DIR] [--port N] [--listen ADDR] [--hosts H,...]\n"
        "       harvel --cli COMMAND ...   (the command line; harvel-cli runs it)");
}

// The message lands in the frame "error: ...", followed by the usage and a pointer to `--help`, so
// callers pass it without a capital or a closing line break.
LineVerdict refusal(std::string_view message) {
    return {LineVerdict::Ask::Refuse,
            i18n::format_named(i18n::tr("error: {message}"), {{"message", message}}) + "\n\n" + usage_lines() +
                "\n\n" + i18n::tr("For more information, try '--help'.") + "\n",
            refused};
}

LineVerdict unknown_option(std::string_view typed) {
    return refusal(i18n::format_named(i18n::tr("unknown option '{option}'"), {{"option", typed}}));
}

std::string version_line() {
    return "harvel " + std::string(program_version) + " (" + std::string(build_commit()) + ")\n";
}

// Help and version win over everything else on the line, as they do for
// harvel-cli: nothing is started or handed over.
std::optional<LineVerdict> help_or_version(std::span<const std::string> asked) {
    // Help gets a pass of its own before the version is looked for, so "--version --help" prints
    // the help whatever the order.
    for (const std::string& argument : asked) {
        if (is_any_of(argument, {"--help", "-h"})) return LineVerdict{LineVerdict::Ask::Show, program_help(), shown};
    }
    for (const std::string& argument : asked) {
        if (is_any_of(argument, {"--version", "-V"})) {
            return LineVerdict{LineVerdict::Ask::Show, version_line(), shown};
        }
    }
    return std::nullopt;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    // Folds A to Z only, without the locale; other bytes, those of UTF-8 letters included, must
    // match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

// Shares `usage_lines` with the refusals, so both show the same usage. A switch added to either
// grammar has to be described in these texts by hand.
std::string program_help() {
    return i18n::tr("Harvel, a download manager.") + "\n\n" + usage_lines() + "\n\n" +
           i18n::tr(
               "A start without --headless hands its request to the Harvel running on the same data folder:\n"
               "  -d URL           the address to download (a plain address without -d is not read)\n"
               "  -p FOLDER        the folder to save it in\n"
               "  -f NAME          the file name to save it under\n"
               "  -a               add it to the main queue without starting it\n"
               "  -n               add it without asking\n"
               "  -s               start the main queue\n"
               "  /exit            stop the running Harvel\n"
               "  MAGNET, FILE.torrent  a magnet link or a .torrent file to add as a torrent\n"
               "  Switches may be written with any number of leading \"/\" or \"-\", in either case (/D, --d).\n"
               "  When no Harvel runs on the data folder, this one opens the window and takes the request;\n"
               "  without a display, start one with --headless.\n"
               "\n"
               "Without a window:\n"
               "  --headless       run the download manager in the foreground, driven by harvel-cli,\n"
               "                   harvel-mcp and the browsers' extension; Ctrl+C stops it\n"
               "  --data DIR       the data folder (default: $QRV_DATA_DIR, else a writable \"data\" folder\n"
               "                   beside the program, else ~/.local/share/harvel)\n"
               "  --downloads DIR  the folder downloads are saved in (default: $QRV_DOWNLOADS, else the\n"
               "                   one in the settings)\n"
               "  --port N, --listen ADDR, --hosts H,...\n"
               "                   the phone remote's port, listening address and extra host names\n"
               "                   ($QRV_REMOTE_PORT, $QRV_REMOTE_LISTEN, $QRV_REMOTE_HOSTS); the phone\n"
               "                   remote serves HTTPS there unless $QRV_REMOTE is off\n"
               "\n"
               "  -h, --help       print this help\n"
               "  -V, --version    print the version") +
           "\n";
}

// Parses the line only to see whether it fails; the values CLI11 collects go away with `line`.
LineVerdict read_headless_line(std::span<const std::string> arguments) {
    // Searches every argument, one in the place of a value too: "--data --help" prints the help
    // and does not take "--help" as a folder.
    if (auto asked = help_or_version(arguments)) return std::move(*asked);
    CLI::App line;
    // Called without a name, this removes CLI11's built-in help option, as help was answered
    // above.
    line.set_help_flag();
    line.add_flag("--headless");
    for (const char* name : {"--data", "--downloads", "--port", "--listen", "--hosts"}) {
        // Each option needs one value, and a repeated option is no error: "--port 1 --port 2"
        // passes. Without the policy CLI11 would refuse the second.
        line.add_option(name)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // The two special errors derive from `ParseError`, so their handlers must stand before the
    // general one, or it would catch them first.
    try {
        // This overload changes the vector it is given, hence the named copy above.
        line.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extra = line.remaining();
        const std::string first = extra.empty() ? std::string() : extra.front();
        // A leading "-" marks a mistyped option; other words, such as an address, get the hint on
        // how downloads are added.
        if (first.starts_with('-')) return unknown_option(first);
        return refusal(i18n::format_named(i18n::tr("unexpected argument '{argument}' (with --headless, add "
                                                   "downloads with harvel -d URL or harvel-cli)"),
                                          {{"argument", first}}));
    } catch (const CLI::ArgumentMismatch& error) {
        // CLI11 says "--data: 1 required TEXT missing"; only the name is kept.
        const std::string message = error.what();
        // "--data: 1 required TEXT missing" becomes "--data". Without a colon, `find` gives `npos`
        // and the whole message is kept.
        const std::string name = message.substr(0, message.find(':'));
        return refusal(i18n::format_named(i18n::tr("a value is required for '{option}' but none was supplied"),
                                          {{"option", name}}));
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        // The text follows "error: ", so a leading capital is lowered: "T" becomes "t". Other
        // first characters stay.
        if (!message.empty() && message.front() >= 'A' && message.front() <= 'Z') message.front() += 'a' - 'A';
        return refusal(message);
    }
    // The default verdict is a run, with no text and code 0.
    return {};
}

// The checks go from the most telling answer to the least: help, unknown option, missing value,
// and only then whether the line asks for something at all.
LineVerdict read_windowed_line(std::span<const std::string> arguments) {
    const std::vector<std::string> skipped = ipc::IpcRequest::skipped_args(arguments);
    // Only the arguments the start-up grammar skips are searched, so one it reads itself is not
    // taken for a question.
    if (auto asked = help_or_version(skipped)) return std::move(*asked);
    for (const std::string& argument : skipped) {
        // Only "-" is tested: a skipped word with a leading "/" may be the updater's marker or a
        // path, and is judged further down.
        if (argument.starts_with('-')) return unknown_option(argument);
    }
    // Stands before the request is tried, so a line with one good switch and one lacking its value
    // is refused, not half carried out.
    if (const auto bare = ipc::IpcRequest::switch_without_value(arguments)) {
        return refusal(i18n::format_named(i18n::tr("a value is required for '{option}' but none was supplied"),
                                          {{"option", *bare}}));
    }
    // An empty line simply opens the program. Once the grammar makes a request of the line, plain
    // words it skipped do not stop the start.
    if (arguments.empty() || ipc::IpcRequest::from_args(arguments)) return {};
    // The updater's restart carries only its marker.
    if (std::ranges::any_of(arguments, [](const std::string& a) { return ascii_equal_ignoring_case(a, update_marker); })) {
        return {};
    }
    std::string joined;
    // Puts one space between the words and none before the first: "a" and "b" give "a b".
    for (const std::string& argument : skipped) joined += (joined.empty() ? "" : " ") + argument;
    // Built without `refusal`, so the user sees the one hint that helps and not the whole usage.
    return {LineVerdict::Ask::Refuse,
            i18n::format_named(i18n::tr("nothing to do with: {arguments}; add an address with harvel -d URL"),
                               {{"arguments", joined}}) +
                "\n",
            refused};
}

}  // namespace harvel::app::headless
