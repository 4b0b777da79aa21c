// Archive entry names, each line one name: whatever the bytes, a name is
// refused or becomes a relative path of plain components within the depth
// limit, and a second pass over that path gives it back unchanged.

#include <cstdlib>

#include "extract/safe/entry_path.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t depth = 8;
    for (const auto name : fuzz::split(fuzz::text_of(data, size), "\n")) {
        const auto path = extract::safe_entry_path(name, depth);
        if (!path) continue;
        std::uint64_t components = 0;
        for (const auto& component : *path) {
            const std::string& text = component.native();
            if (text.empty() || text == "." || text == ".." || text.size() > 255 ||
                text.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos)
                std::abort();
            ++components;
        }
        if (path->is_absolute() || components == 0 || components > depth) std::abort();
        const auto again = extract::safe_entry_path(path->native(), depth);
        if (!again || *again != *path) std::abort();
    }
    return 0;
}
