// The pieces, the scratch folder and its files of fuzz_input.h.

#include "fuzz/fuzz_input.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace harvel::fuzz {

// The separator must not be empty, since it would be found at 0 each time and the loop would not
// end. The pieces are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        // The rest after the last separator is a piece too: "a\n" cut at "\n" gives "a" and "".
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + separator.size());
    }
}

namespace {

std::filesystem::path make_scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "harvel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // Static because the exit handler can capture nothing, and built before atexit is called so
    // that it is still alive when the handler runs.
    static const std::filesystem::path made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return made;
}

}  // namespace

const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = make_scratch();
    return folder;
}

const std::filesystem::path& fresh_scratch() {
    // Only the entries are removed; the folder stays, so the returned path remains valid across
    // inputs.
    const auto& folder = scratch();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return folder;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace harvel::fuzz
