#pragma once
// The question asked before a new torrent uses files already in its
// folder: the first such file and how many others there are. The add
// dialog's check fills it and takes the answer (1 use them, 2 go back).

#include <cstdint>
#include <optional>
#include <string>

namespace harvel::app {

struct ExistingFilesQuestion {
    std::string path;  // the first file found, inside the folder
    std::uint64_t others = 0;
    bool operator==(const ExistingFilesQuestion&) const = default;
};

struct ExistingFilesSlot {
    std::optional<ExistingFilesQuestion> question;  // none: not shown
    std::optional<std::uint8_t> answer;            // left for the asker
};

// What `show existing-files` opens.
ExistingFilesQuestion sample_existing_files();

}  // namespace harvel::app
