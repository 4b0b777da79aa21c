#pragma once
// A list file's text mapped rather than copied, so that the parts already
// read can be handed back to the system while the rows are built: a long
// list is then never held twice, once as text and once as rows.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/store/detail/whole_file.h"

namespace harvel::model::store::detail {

class MappedText {
public:
    MappedText() = default;
    ~MappedText();
    MappedText(MappedText&& other) noexcept;
    MappedText& operator=(MappedText&& other) noexcept;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    std::string_view text() const { return mapped_ != nullptr ? std::string_view(mapped_, size_) : held_; }

    // Lets the system drop the whole pages inside `part`, a piece of
    // text(). The bytes stay readable: touched again, they come back from
    // the file, which the list saver only ever replaces, never rewrites.
    void release(std::string_view part) const;

    // The mapped file as it stood when it was opened; none for a text that
    // was read rather than mapped.
    const std::optional<FileIdentity>& identity() const { return identity_; }

private:
    friend std::expected<MappedText, int> map_whole_file(const std::filesystem::path& path);

    char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string held_;  // what could not be mapped (an empty file, a pipe) is read
    std::optional<FileIdentity> identity_;
};

// The file's bytes, or the errno of the first failure as read_whole_file
// gives it (ENOENT for a missing file, EISDIR for a folder).
std::expected<MappedText, int> map_whole_file(const std::filesystem::path& path);

}  // namespace harvel::model::store::detail
