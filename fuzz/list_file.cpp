// The list file (downloads.json) as the start loads it, with its backups:
// the input holds the file and then its backups, newest first, apart by
// the file separator, so a damaged file's recovery reads them too. A list
// that loaded rows, written again, must read back whole, or the next start
// would lose what this one saved (the settings' own round trip is the
// settings program's: it costs more than a load).

#include "fuzz/fuzz_input.h"
#include "model/store/list_file.h"
#include "model/store/list_paths.h"
#include "model/store/store.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzz::fresh_scratch();
    const auto list = folder / "downloads.json";
    const auto files = fuzz::split(fuzz::text_of(data, size), fuzz::file_separator);
    fuzz::write_file(list, files[0]);
    for (unsigned n = 1; n < files.size() && n <= 3; ++n) fuzz::write_file(model::store::backup_path(list, n), files[n]);
    const auto loaded = model::store::load_from(list);
    if (loaded.rows.empty() && loaded.kept_rows.empty()) return 0;

    const auto text = model::store::list_text(loaded.next_id, loaded.rows, loaded.kept_rows, loaded.columns,
                                              loaded.settings, loaded.queues);
    if (!text) return 0;
    const auto again = model::store::read_list_parts(*text);
    if (!again) __builtin_trap();
    const auto& faults = again->faults;
    if (faults.settings || !faults.settings_fields.empty() || faults.queues || faults.columns || faults.version)
        __builtin_trap();
    return 0;
}
