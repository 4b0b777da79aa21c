// A list file of COUNT finished downloads (the benchmarks' generated rows,
// five log lines each; the browser offer declined) written to PATH, for bench/window_cost to start the
// real window over.
//
//   window_cost_list PATH COUNT

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/generated_rows.h"
#include "model/settings/settings.h"
#include "model/store/list_file.h"
#include "model/store/list_writer.h"

using namespace harvel;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: window_cost_list PATH COUNT\n", stderr);
        return 2;
    }
    const std::uint64_t count = std::strtoull(argv[2], nullptr, 10);
    std::vector<model::Item> rows = bench::generated_rows(count, 5);
    for (model::Item& row : rows) {
        row.status = model::Status::Complete;
        row.downloaded = row.size.value_or(0);
    }
    // The browser offer would open over the window at the first start.
    model::Settings settings;
    settings.extension_never_ask = true;
    auto text = model::store::list_text(count + 1, rows, {}, std::nullopt, settings, {});
    if (!text) {
        std::fprintf(stderr, "window_cost_list: %s\n", text.error().c_str());
        return 1;
    }
    if (!model::store::write_list(argv[1], *text)) {
        std::fprintf(stderr, "window_cost_list: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
