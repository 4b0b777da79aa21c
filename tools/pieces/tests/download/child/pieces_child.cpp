// A stream download in a process of its own, for the test that kills it
// part-way (as a crash or a power cut would) and resumes in another:
// pieces_child BASE_URL PLAYLIST_FILE DESTINATION. Prints the outcome.

#include <cstdio>
#include <fstream>
#include <sstream>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "engine/async/runtime.h"
#include "tools/hls/media_playlist.h"
#include "tools/pieces/pieces_download.h"

using namespace harvel;

namespace {

// Refuses each ask for new addresses, so this process works only with the pieces read from the
// playlist file.
class NoRefresh : public tools::pieces::AddressRefresher {
public:
    std::expected<std::vector<tools::pieces::Piece>, std::string> refresh() override {
        return std::unexpected("no new list");
    }
};

}  // namespace

// Exits with 2 for a wrong argument count, a bad base address or a playlist that yields no list.
// Once a download has run it exits with 0 even if that failed, so the parent has to read the
// printed line to learn the outcome.
int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const auto base = engine::Url::parse(argv[1]);
    std::ifstream file(argv[2]);
    std::stringstream text;
    text << file.rdbuf();
    // Without a base address there is nothing to resolve the playlist's names against, so a
    // default error stands in and both failures meet in the one check below.
    auto pieces = base ? tools::hls::read_media_pieces(text.str(), *base) : std::unexpected(
                                                                                        tools::hls::PlaylistError{});
    if (!pieces) return 2;
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    // A single connection means no two connections have pieces under way when the process is
    // killed.
    options.connections = 1;
    tools::pieces::PiecesRequest request{options, {}, base->host(), std::move(*pieces),
                                         tools::pieces::PiecesTarget{tools::pieces::PiecesTarget::Stream{argv[3]}}};
    engine::Runtime runtime(2);
    // `get` blocks the main thread while the runtime's threads run the download; an exception from
    // the coroutine would be thrown again here.
    auto outcome = asio::co_spawn(runtime.context(),
                                  tools::pieces::download_pieces(std::move(request), std::make_shared<engine::Limiter>(),
                                                                 engine::CancellationToken(),
                                                                 std::make_shared<tools::pieces::PiecesProgress>(),
                                                                 std::make_shared<NoRefresh>()),
                                  asio::use_future)
                       .get();
    std::printf("%s\n", std::holds_alternative<tools::pieces::PiecesOutcome::Done>(outcome.kind) ? "done" : "not done");
    return 0;
}
