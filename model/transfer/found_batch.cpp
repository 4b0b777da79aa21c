/*
 * Packs found links into batches, each holding the bytes of its links in one text with a list of
 * end offsets. FoundLinks opens a new batch when the last has no room, and FoundBatch rebuilds a
 * link by reading its fields back in the order push wrote them.
 */
#include "model/transfer/found_batch.h"

#include <algorithm>
#include <array>

namespace harvel::model::transfer {
namespace {

// The position here is both the field's bit in Link::present and its place after the address, so
// push and operator[] must walk the same order.
constexpr std::array<std::optional<std::string> FoundLink::*, 3> extra_fields{
    &FoundLink::referer, &FoundLink::cookies, &FoundLink::user_agent};

std::size_t link_bytes(const FoundLink& link) {
    std::size_t bytes = link.url.size();
    for (auto field : extra_fields)
        if (link.*field) bytes += (link.*field)->size();
    return bytes;
}

}  // namespace

// An empty batch takes a link of any length, so one larger than text_bytes still finds a place.
bool FoundBatch::fits(std::size_t bytes) const { return links_.empty() || text_.size() + bytes <= text_.capacity(); }

void FoundBatch::push(const FoundLink& link) {
    const std::size_t bytes = link_bytes(link);
    // The first push reserves the batch's room at once; later links that passed fits() are added
    // without moving the text.
    text_.reserve(links_.empty() ? std::max(text_bytes, bytes) : text_.size() + bytes);
    // Taken before any end is added, so it is the index of this link's address in ends_.
    Link made{static_cast<std::uint32_t>(ends_.size()), 0};
    text_ += link.url;
    url_bytes_ += link.url.size();
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    for (std::size_t i = 0; i < extra_fields.size(); ++i) {
        const std::optional<std::string>& value = link.*extra_fields[i];
        if (!value) continue;
        // A field that is present but empty still gets its bit and an end offset, which keeps it
        // distinct from an absent one. In a new batch, a 20-byte address with 5 bytes of cookies
        // alone gives ends 20 and 25 and present 2.
        made.present |= static_cast<std::uint8_t>(1u << i);
        text_ += *value;
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    links_.push_back(made);
}

// A field starts where the one before it ended, even when that belongs to the previous link. The
// view points into text_, so it must not outlive the batch or a push that moves the text.
std::string_view FoundBatch::field(std::size_t end_index) const {
    const std::uint32_t start = end_index == 0 ? 0 : ends_[end_index - 1];
    return std::string_view(text_).substr(start, ends_[end_index] - start);
}

std::string_view FoundBatch::url(std::size_t index) const { return field(links_[index].first); }

FoundLink FoundBatch::operator[](std::size_t index) const {
    const Link& link = links_[index];
    FoundLink found;
    std::size_t at = link.first;
    found.url = std::string(field(at++));
    // Only present fields have an end offset, so the index moves on only for those.
    for (std::size_t i = 0; i < extra_fields.size(); ++i)
        if (link.present & (1u << i)) found.*extra_fields[i] = std::string(field(at++));
    return found;
}

bool FoundLinks::empty() const {
    return std::ranges::all_of(batches, [](const FoundBatch& batch) { return batch.size() == 0; });
}

std::size_t FoundLinks::size() const {
    std::size_t count = 0;
    for (const FoundBatch& batch : batches) count += batch.size();
    return count;
}

void FoundLinks::push(const FoundLink& link) {
    if (batches.empty() || !batches.back().fits(link_bytes(link))) batches.emplace_back();
    batches.back().push(link);
}

std::vector<FoundLink> FoundLinks::all() const {
    std::vector<FoundLink> links;
    links.reserve(size());
    for (const FoundBatch& batch : batches)
        for (std::size_t i = 0; i < batch.size(); ++i) links.push_back(batch[i]);
    return links;
}

}  // namespace harvel::model::transfer
