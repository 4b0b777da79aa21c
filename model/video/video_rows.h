#pragma once
// The video dialogs' rows as their tables read them: the formats a page
// offers and a playlist's entries. Later work on the video dialogs adds
// its own fields.

#include <cstdint>
#include <optional>
#include <string>

namespace harvel::model::video {

struct VideoFormatRow {
    std::string label;  // as shown, in the interface language
    std::string ext;    // the file's extension without its dot
    std::optional<std::uint64_t> size;
    bool approx = false;  // the size is an estimate
};

struct PlaylistEntry {
    std::string title;
    std::optional<double> duration;  // seconds
    bool unavailable = false;        // cannot be fetched (a private video)
    bool checked = true;
};

}  // namespace harvel::model::video
