#include "app/launch/folder_questions.h"

#include <string>

namespace harvel::app::launch {

namespace {

namespace fs = std::filesystem;

// A trailing separator leaves an empty last element; components decide.
fs::path without_trailing_separator(const fs::path& path) {
    return !path.has_filename() && path.has_relative_path() ? path.parent_path() : path;
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

bool FolderQuestion::operator==(const FolderQuestion& other) const {
    return without_trailing_separator(path) == without_trailing_separator(other.path);
}

FolderSlot new_folder_slot() { return AnswerSlot<FolderQuestion, bool>::make_empty(); }

bool folder_exists_work(const FolderQuestion& question) {
    return question.path.empty() || is_folder(question.path);
}

bool save_as_folder_work(const FolderQuestion& question) { return is_folder(question.path); }

std::optional<std::string> create_folder_work(const FolderQuestion& question) {
    std::error_code error;
    fs::create_directories(question.path, error);
    // The number names the failure where the words differ by language.
    if (error) return error.message() + " (os error " + std::to_string(error.value()) + ")";
    return std::nullopt;
}

}  // namespace harvel::app::launch
