#pragma once
// Which rows the list file on the disk holds, as far as this run knows: the
// rows read at start, then those of each list the saver wrote. A stop whose
// last list could not be saved names as lost only the rows missing there,
// and tells a list on disk that no change has passed. A write is told on the
// saver's thread, hence the lock.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

class ListOnDisk {
public:
    // `rows` stand on the disk as they were after `changes` changes.
    void hold(std::span<const model::Item> rows, std::uint64_t changes);
    void hold_ids(std::vector<std::uint64_t> ids, std::uint64_t changes);
    // Rows arrived from the file they stand in.
    void add_read(std::span<const model::Item> rows);

    // The rows of `rows` that the list on disk lacks.
    std::vector<const model::Item*> missing(std::span<const model::Item> rows) const;
    // True while no change has passed since the list on disk.
    bool current(std::uint64_t changes) const;

private:
    mutable std::mutex lock_;
    mutable std::vector<std::uint64_t> ids_;
    mutable bool sorted_ = false;
    std::uint64_t changes_ = 0;
};

}  // namespace harvel::app
