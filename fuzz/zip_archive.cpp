// A downloaded zip as the extraction reads it: our central-directory
// reader, the overlap check and the names, then the whole walk through
// libzip into a staging folder under small limits. Nothing may be written
// outside the scratch folder, and a refused archive is an error value.

#include <filesystem>

#include "extract/safe/context.h"
#include "extract/single/zip_directory.h"
#include "extract/single/zip_names.h"
#include "extract/single/zip_reader.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::fresh_scratch();
    const auto archive = folder / "input.zip";
    fuzz::write_file(archive, fuzz::text_of(data, size));
    auto staging = extract::make_staging_folder(folder / "out");
    if (!staging) __builtin_trap();
    extract::ExtractContext context(*staging, {1 << 20, 64, 8}, nullptr);
    (void)extract::extract_zip(archive, context, std::string("password"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename();
        if (name != "input.zip" && name != "out") __builtin_trap();
    }
    return 0;
}
