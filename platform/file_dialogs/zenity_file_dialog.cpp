/*
 * Builds a command line from a dialog request, runs zenity to its end and reads the chosen path
 * from what it printed. zenity_arguments starts no program, so the options can be checked alone;
 * zenity_file_dialog looks the program up, puts its path in front of those options and judges the
 * result. A missing program is the error value, while a failed run, a non-zero exit or unusable
 * output gives an empty optional.
 */
#include "platform/file_dialogs/zenity_file_dialog.h"

#include "platform/file_dialogs/dialog_globs.h"
#include "platform/programs/child_program.h"
#include "platform/programs/run_to_end.h"

namespace harvel::platform {

namespace {

constexpr std::size_t zenity_answer_cap = 64 * 1024;

// zenity splits a filter at its '|': a name keeps none.
std::string filter_argument(const DialogFilter& filter) {
    std::string name = filter.name;
    std::erase(name, '|');
    // A name "A|B" gives "--file-filter=AB |", followed by a space and a glob for each extension.
    std::string argument = "--file-filter=" + name + " |";
    for (const std::string& extension : filter.extensions) argument += " " + extension_glob(extension);
    return argument;
}

// A folder alone ends in '/', so that zenity opens in it rather than
// proposing the folder's own name.
std::optional<std::string> filename_argument(const DialogRequest& dialog) {
    const bool with_folder = dialog.folder && !dialog.folder->empty();
    // A name counts for a save alone; for the other kinds it is dropped even when the request
    // carries one.
    const std::string name = dialog.kind == DialogKind::save_file ? dialog.name.value_or("") : "";
    if (!with_folder && name.empty()) return std::nullopt;
    std::string joined;
    if (with_folder) {
        joined = dialog.folder->native();
        // Folder "/home/u" and name "a.txt" give "--filename=/home/u/a.txt"; the root "/" keeps
        // its one slash.
        if (!joined.ends_with('/')) joined += '/';
    }
    return "--filename=" + joined + name;
}

}  // namespace

std::vector<std::string> zenity_arguments(const DialogRequest& dialog) {
    std::vector<std::string> arguments{"--file-selection"};
    if (dialog.kind == DialogKind::pick_folder) arguments.emplace_back("--directory");
    if (dialog.kind == DialogKind::save_file) {
        arguments.emplace_back("--save");
        arguments.emplace_back("--confirm-overwrite");
    }
    if (dialog.title) arguments.push_back("--title=" + *dialog.title);
    if (auto filename = filename_argument(dialog)) arguments.push_back(std::move(*filename));
    for (const DialogFilter& filter : dialog.filters) arguments.push_back(filter_argument(filter));
    return arguments;
}

std::expected<std::optional<std::filesystem::path>, ZenityMissing> zenity_file_dialog(const DialogRequest& dialog) {
    const auto zenity = program_on_path("zenity");
    if (!zenity) return std::unexpected(ZenityMissing{});
    std::vector<std::string> arguments{zenity->native()};
    for (std::string& argument : zenity_arguments(dialog)) arguments.push_back(std::move(argument));
    // The user takes as long as they take; the answer is one path.
    const auto ran = run_to_end({std::move(arguments), inherited_environment()},
                                {.limit = std::chrono::milliseconds(-1), .cancel = nullptr, .output_cap = zenity_answer_cap});
    if (!ran || ran->exit_code != 0) return std::nullopt;
    std::string path = ran->output;
    while (path.ends_with('\n') || path.ends_with('\r')) path.pop_back();
    // An answer that is empty or not an absolute path counts as no choice.
    if (path.empty() || path.front() != '/') return std::nullopt;
    return std::filesystem::path(path);
}

}  // namespace harvel::platform
