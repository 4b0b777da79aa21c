#pragma once
// Names for links added together (a pasted list, a page's links): they must
// differ from each other before any of them exists on disk, and without
// regard to letter case, which Windows and many shared drives ignore.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace harvel::engine {

class NameBatch {
public:
    explicit NameBatch(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // A batch whose folder already holds these stems (lower case).
    NameBatch(std::filesystem::path folder, std::set<std::string> taken_stems)
        : folder_(std::move(folder)), stems_(std::move(taken_stems)) {}

    // The folder joined with the name, numbered when an earlier name of the
    // batch or a claimed destination has it. The file system is not asked.
    std::filesystem::path unique_destination(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }

private:
    bool is_taken(const std::string& stem, std::string_view extension) const;

    std::filesystem::path folder_;
    std::set<std::string> stems_;  // lower case
};

}  // namespace harvel::engine
