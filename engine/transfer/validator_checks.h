#pragma once
// Whether an answer a connection got still belongs to the file being
// downloaded: its validators against the saved ones, and the bytes before a
// connection's start fetched again and compared with the part file.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/error.h"
#include "engine/http/response_head.h"

namespace harvel::engine {

struct DownloadContext;
class PartFile;

// A fresh full answer is the same file: the announced length is the
// download's size and, when a validator was saved for the answer's host,
// the answer repeats it exactly.
bool answer_matches_validators(DownloadContext& context, const ResponseHead& head,
                               std::optional<std::uint64_t> announced_length);

// Only the entity tag changed (same size, same saved Last-Modified) after a
// strong tag was sent as If-Range: the server changed its tags, not the
// file. The saved tag is then forgotten, so later requests send the
// Last-Modified text instead.
bool etag_changed_same_file(DownloadContext& context, std::optional<std::string_view> expected_etag,
                            const ResponseHead& head,
                            std::optional<std::uint64_t> announced_length);

// A ranged answer is of the same file: it repeats the strong tag kept for
// its host or, without one, the Last-Modified (answer_modified of the
// context). A missing header proves nothing either way. A tag that alone
// changed while a kept Last-Modified holds is the server's new tag for the
// same file and is forgotten, as for a whole answer.
bool partial_answer_matches(DownloadContext& context, const ResponseHead& head);

// The overlap of one job: the first bytes a connection receives repeat bytes
// already in the part file, and must equal them.
class OverlapCheck {
public:
    // The bytes [first, first + overlap) of `file` are to be compared.
    OverlapCheck(std::shared_ptr<PartFile> file, std::uint64_t first, std::uint64_t overlap)
        : file_(std::move(file)), next_(first), left_(overlap) {}

    bool done() const { return left_ == 0; }
    // How many leading bytes of `chunk` were overlap (to be dropped), or
    // FileChanged when they differ from the part file. The part file is read
    // on the blocking pool.
    asio::awaitable<std::expected<std::size_t, DownloadError>> check(
        std::span<const std::uint8_t> chunk);

private:
    std::shared_ptr<PartFile> file_;
    std::uint64_t next_;
    std::uint64_t left_;
};

}  // namespace harvel::engine
