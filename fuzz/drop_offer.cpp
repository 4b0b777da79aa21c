// What a drag carries, as our drop windows read it: the input holds the
// offered types (one a line), then each type's bytes in that order, apart
// by the file separator; the reader asks for types until it decides.

#include <map>
#include <string>

#include "fuzz/fuzz_input.h"
#include "ui/droptarget/drop_reader.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::split(fuzz::text_of(data, size), fuzz::file_separator);
    ui::droptarget::Offer offer;
    for (const auto line : fuzz::split(pieces[0], "\n")) {
        if (!line.empty()) offer.types.emplace_back(line);
    }
    std::map<std::string, std::string> given;
    for (std::size_t n = 1; n < pieces.size() && n <= offer.types.size(); ++n) given[offer.types[n - 1]] = pieces[n];
    // Each type is asked for once: the layer answers from `given` or marks it unreadable.
    for (std::size_t asked = 0; asked <= offer.types.size(); ++asked) {
        const auto step = ui::droptarget::read_drop(offer);
        if (!step.read) return 0;
        if (offer.bytes.contains(*step.read)) __builtin_trap();  // asked again for what it has
        if (const auto found = given.find(*step.read); found != given.end()) {
            offer.bytes[*step.read] = found->second;
        } else {
            offer.unreadable.push_back(*step.read);
        }
    }
    return 0;
}
