#pragma once
// The links of a list file (plain text, a saved page, a CSV, an EF2
// export) of up to 64 MiB. The limit counts the bytes read, not only the
// size the file system reports, so a file that grows while it is read is
// refused all the same. The file is read in chunks and its links are kept
// compactly as they are found, so that neither the file nor copies of it
// are held: the links are what `links_in_text` gives for the whole text.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/transfer/detail/ef2_lines.h"
#include "model/transfer/found_batch.h"
#include "model/transfer/key_index.h"

namespace harvel::model::transfer {

inline constexpr std::uint64_t list_file_limit = 64u << 20;

struct TooLarge {
    std::uint64_t size;  // as reported, or the bytes read past the limit

    bool operator==(const TooLarge&) const = default;
};

struct Io {
    std::string error;  // the system's text

    bool operator==(const Io&) const = default;
};

using LinksFileError = std::variant<TooLarge, Io>;
using LinksFileResult = std::expected<FoundLinks, LinksFileError>;

// Invalid UTF-8 reads as U+FFFD; a file without links gives an empty list.
LinksFileResult links_in_file(const std::filesystem::path& path);

// The same reading over bytes handed in pieces of any size.
class StreamedLinks {
public:
    void feed(std::string_view bytes);
    FoundLinks finish();

private:
    void lines(std::string_view text, bool last);
    void scan(std::string_view text);

    std::string carry_;  // the bytes after the last line break
    bool mark_checked_ = false;
    detail::Ef2Lines ef2_;
    FoundLinks records_;
    FoundLinks scanned_;
    std::string scanned_key(std::uint32_t index) const;

    KeyIndex seen_;                        // the scanned links by their keys
    std::vector<std::uint32_t> firsts_;    // the index of each scanned batch's first link
    std::size_t scanned_count_ = 0;
};

}  // namespace harvel::model::transfer
