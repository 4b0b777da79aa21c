// The progress window's finishing test over real engine snapshots.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ui/progress_bars/download_finishing.h"

namespace harvel::ui::progress_bars {
namespace {

using engine::ConnectionInfo;
using engine::ConnectionState;
using engine::DownloadStatus;

ConnectionInfo connection(ConnectionState state) {
    ConnectionInfo info;
    info.state = std::move(state);
    return info;
}

TEST(DownloadFinishing, EveryByteInAndNoConnectionBeingSetUp) {
    const ConnectionState receiving{ConnectionState::Receiving{}};
    const ConnectionState connecting{ConnectionState::Connecting{}};
    const ConnectionState limited{ConnectionState::Limited{2, "a.example"}};
    struct Case {
        const char* name;
        DownloadStatus status;
        std::optional<std::uint64_t> size;
        std::uint64_t downloaded;
        std::vector<ConnectionState> connections;
        bool finishing;
    };
    const Case cases[] = {
        {"the status says so without a size", DownloadStatus::Finishing, std::nullopt, 0, {connecting}, true},
        {"one byte short", DownloadStatus::Downloading, 1000, 999, {}, false},
        {"all in, one receiving", DownloadStatus::Downloading, 1000, 1000, {receiving}, true},
        {"all in, one connecting", DownloadStatus::Downloading, 1000, 1000, {receiving, connecting}, false},
        {"all in, no connections", DownloadStatus::Downloading, 1000, 1000, {}, true},
        {"more than the size", DownloadStatus::Downloading, 1000, 1200, {limited}, true},
        {"an empty size", DownloadStatus::Downloading, 0, 0, {}, false},
        {"an empty size while finishing", DownloadStatus::Finishing, 0, 0, {}, true},
        {"no size yet", DownloadStatus::Downloading, std::nullopt, 5000, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DownloadSnapshot snapshot;
        snapshot.status = c.status;
        snapshot.size = c.size;
        snapshot.downloaded = c.downloaded;
        for (const ConnectionState& state : c.connections) snapshot.connections.push_back(connection(state));
        EXPECT_EQ(download_finishing(&snapshot), c.finishing);
    }
    EXPECT_FALSE(download_finishing(nullptr));
}

}  // namespace
}  // namespace harvel::ui::progress_bars
