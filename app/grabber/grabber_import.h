#pragma once
// An import's links admitted into the link grabber a slice at a time, so
// that a file of a million links never holds the window thread for long:
// each slice takes a bounded count of links, a batch of the import is let
// go once its links are in, and the grabber settles the packages they
// joined once the last link is in.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/grabber/grabber.h"
#include "model/transfer/found_batch.h"

namespace harvel::app {

// The links a slice admits: a few milliseconds of the window thread.
inline constexpr std::size_t grabber_import_slice = 256;

class GrabberImport {
public:
    // `listed`: the download list's addresses under `seen_key` when the
    // import finished reading.
    GrabberImport(model::transfer::FoundLinks links, std::string source,
                  std::unordered_set<std::string> listed);

    // Up to `most` links into `grabber` (at least one); true once every
    // link was offered and the grabber settled under the source.
    bool admit(Grabber& grabber, std::size_t most);
    bool done() const { return done_; }
    const std::string& source() const { return source_; }
    std::size_t offered() const { return offered_; }
    std::size_t total() const { return total_; }

private:
    model::transfer::FoundLinks links_;
    std::string source_;
    std::unordered_set<std::string> listed_;
    std::vector<GrabberEntry> front_;  // the batch being admitted
    std::size_t next_ = 0;             // into `front_`
    std::size_t offered_ = 0;
    std::size_t total_ = 0;
    std::size_t address_bytes_ = 0;  // of the links not offered yet
    bool done_ = false;
};

}  // namespace harvel::app
