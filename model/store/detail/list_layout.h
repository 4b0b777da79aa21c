#pragma once
// The list file's one layout: its members in their order around parts
// that are either written from the records or put in as texts written
// earlier, and the kept rows' places among the rows. Both ways of saving
// go through it, so they cannot lay the file out differently.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/record_writer.h"
#include "model/store/list_file.h"

namespace harvel::model::store::detail {

class ListParts {
public:
    virtual ~ListParts() = default;
    // The elements of "items", into the array the layout opened.
    virtual void items(json::CompactWriter& writer) = 0;
    virtual void columns(json::CompactWriter& writer) = 0;
    virtual void settings(json::CompactWriter& writer) = 0;
    virtual void queues(json::CompactWriter& writer) = 0;
};

void write_list_layout(json::CompactWriter& writer, std::uint64_t next_id, ListParts& parts);

// The queues as the file holds them.
void write_queues(json::CompactWriter& writer, std::span<const Queue> queues);

// Kept rows by the row they follow, each handed out once.
class KeptPlaces {
public:
    using Take = std::function<void(const KeptRow&)>;

    KeptPlaces(std::span<const KeptRow> kept, Take take);

    void first();
    void after(std::uint64_t id);
    // Rows whose anchor has gone stand at the end.
    void rest();

private:
    void take(std::size_t at);

    std::span<const KeptRow> kept_;
    Take take_;
    std::vector<bool> taken_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_anchor_;
};

}  // namespace harvel::model::store::detail
