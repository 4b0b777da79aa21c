// A program that saves its list as fast as it can, for the tests that kill
// it at random moments: it loads the list, then loops adding a row, saving
// through its own list saver and waiting for the write, and prints the row
// count after every write that is on the disk. With a pause bound it
// sleeps a random time up to that many microseconds in every step of the
// write, so kills land inside each step.
//
//   list_kill_peer <list path> [pause bound in µs]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/url.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"

using namespace harvel;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path path = argv[1];
    const unsigned long pause_bound = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;

    std::mt19937 random(static_cast<unsigned>(::getpid()));
    model::store::WriteSeams seams;
    if (pause_bound > 0) {
        seams.pause = [&] {
            std::uniform_int_distribution<unsigned long> spread(0, pause_bound);
            ::usleep(static_cast<useconds_t>(spread(random)));
        };
    }
    auto saver = model::store::Saver::spawn("list saver", [&](const std::filesystem::path& target, const i18n::SaveContent& content) {
        return model::store::write_list(target, content, seams);
    });

    model::store::LoadedList list = model::store::load_from(path);
    auto url = engine::Url::parse("https://files.example/archive.zip");
    if (!url) return 2;
    for (;;) {
        const std::uint64_t id = list.next_id++;
        list.rows.push_back(model::Item::create(id, *url, "/downloads/archive-" + std::to_string(id) + ".zip", {}));
        auto saved = model::store::save_to(*saver, path, list.next_id, list.rows, list.kept_rows, list.columns,
                                           list.settings, list.queues);
        if (!saved) {
            std::fprintf(stderr, "%s\n", saved.error().text.c_str());
            return 1;
        }
        saver->wait_idle();
        auto outcome = saver->take_outcome();
        if (outcome.kind != model::store::SaveOutcome::Kind::Written) {
            std::fprintf(stderr, "%s\n", outcome.error.c_str());
            return 1;
        }
        std::printf("%zu\n", list.rows.size());
        std::fflush(stdout);
    }
}
