// The list file (downloads.json) as the start loads it, with its backups:
// the input holds the file and then its backups, newest first, apart by
// the file separator, so a damaged file's recovery reads them too.

#include "fuzz/fuzz_input.h"
#include "model/store/list_paths.h"
#include "model/store/store.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzz::fresh_scratch();
    const auto list = folder / "downloads.json";
    const auto files = fuzz::split(fuzz::text_of(data, size), fuzz::file_separator);
    fuzz::write_file(list, files[0]);
    for (unsigned n = 1; n < files.size() && n <= 3; ++n) fuzz::write_file(model::store::backup_path(list, n), files[n]);
    (void)model::store::load_from(list);
    return 0;
}
