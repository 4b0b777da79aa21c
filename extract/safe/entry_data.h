#pragma once
// The data of one archive entry as a reader hands it to the writer: chunks
// read into the writer's buffer, and the decoder's faults told apart, since
// a damaged archive and a failing disk are different errors to the user.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <system_error>

namespace harvel::extract {

struct ReadFailure {
    enum class Kind {
        Interrupted,  // the system call was interrupted: read again
        InvalidData,  // the decoder found the data damaged; `text` says how
        Io,           // reading the archive itself failed
    };
    Kind kind = Kind::Io;
    std::error_code code;
    std::string text;
};

class EntryData {
public:
    virtual ~EntryData() = default;
    // Bytes placed at the start of `buffer`; 0 at the entry's end.
    virtual std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) = 0;
};

}  // namespace harvel::extract
