#pragma once
// Found links held compactly while an import hands them on: the fields of
// up to a few thousand links one after another in one text, with their
// ends, so that a million links cost little more than their bytes. The
// links come out again as `FoundLink`s, a batch at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "model/transfer/found_link.h"

namespace harvel::model::transfer {

class FoundBatch {
public:
    // The text a batch is made for; a longer link gets a batch of its own.
    static constexpr std::size_t text_bytes = 256u << 10;

    // Room for a link of this many bytes without moving the text (which a
    // new batch makes on its first link).
    bool fits(std::size_t bytes) const;
    // The address, referer, cookies and user agent are kept.
    void push(const FoundLink& link);
    std::size_t size() const { return links_.size(); }
    // The bytes of its links' addresses.
    std::size_t url_bytes() const { return url_bytes_; }
    std::string_view url(std::size_t index) const;
    FoundLink operator[](std::size_t index) const;
    bool operator==(const FoundBatch&) const = default;

private:
    struct Link {
        std::uint32_t first = 0;  // into `ends_`: the address's end, then each present field's
        std::uint8_t present = 0;  // one bit each for referer, cookies, user agent
        bool operator==(const Link&) const = default;
    };
    std::string_view field(std::size_t end_index) const;

    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::vector<Link> links_;
    std::size_t url_bytes_ = 0;
};

// An import's links in order, batch by batch; a taker can let each batch
// go once it took its links.
struct FoundLinks {
    std::deque<FoundBatch> batches;

    bool empty() const;
    std::size_t size() const;
    // Into the last batch, or a new one when it has no room.
    void push(const FoundLink& link);
    // Every link, for a caller that wants them at once.
    std::vector<FoundLink> all() const;
    bool operator==(const FoundLinks&) const = default;
};

}  // namespace harvel::model::transfer
