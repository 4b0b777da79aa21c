#pragma once
// The .torrent files of rows just made, on their way to the data folder.
// The window thread only notes them; the list saver writes each (the atomic
// save, 0600) on its own thread just before the list that names its row,
// so that the window never waits for the disk and an "ok" that names the
// row finds its .torrent there. A row starts only once its file is written;
// one whose file could not be written ends in Error, and an answer that
// holds it refuses the add.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace harvel::app {

class KeptTorrentWrites : public std::enable_shared_from_this<KeptTorrentWrites> {
public:
    struct Write {
        std::uint64_t row = 0;
        std::string key;
        std::string bytes;                 // given up once written
        std::optional<std::string> error;  // why it was not written, for the user
    };
    using Writes = std::vector<std::shared_ptr<Write>>;

    // `wake` is called from the saver's thread once a write has ended.
    static std::shared_ptr<KeptTorrentWrites> make(std::optional<std::filesystem::path> torrents_folder,
                                                   std::function<void()> wake);

    // The window thread's side.
    void note(std::uint64_t row, std::string key, std::string bytes);
    // Noted, its write not ended yet.
    bool unwritten(const std::string& key) const;
    // Noted and not yet handed to a save.
    bool due() const;
    // Forgets a file no save has taken yet: its row is gone.
    void drop(const std::string& key);
    // Those of rows [first, until) not written yet, for the answer that holds them.
    Writes of_rows(std::uint64_t first, std::uint64_t until) const;
    // Every noted file, handed to a save: the step that writes them, for
    // the saver's thread; none when nothing is noted.
    std::optional<std::function<void()>> hand_over();
    // The writes that ended since the last call, failed or not.
    Writes take_ended();

    // The first failure among `writes`, once they ended.
    std::optional<std::string> failure(const Writes& writes) const;

    KeptTorrentWrites(std::optional<std::filesystem::path> torrents_folder, std::function<void()> wake)
        : torrents_folder_(std::move(torrents_folder)), wake_(std::move(wake)) {}

private:
    void write(const Writes& writes);

    const std::optional<std::filesystem::path> torrents_folder_;
    const std::function<void()> wake_;
    mutable std::mutex lock_;
    Writes noted_;    // not handed to a save yet
    Writes writing_;  // handed over, not ended
    Writes ended_;    // ended, not taken by the window thread yet
};

}  // namespace harvel::app
