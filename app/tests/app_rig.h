#pragma once
// What the application's tests read back (a file's SHA-256 to compare with
// the loopback server's source, whether a row's log holds a line) and a
// window-less App over the loopback server's rig with rows aimed at it.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/core/app.h"
#include "engine/tests/rig/download.h"
#include "model/records/item.h"

namespace harvel::app::test {

inline std::string file_sha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return engine::test::sha256_hex(bytes);
}

inline bool log_has(const model::Item& item, std::string_view text) {
    return std::any_of(item.log.begin(), item.log.end(),
                       [text](const model::LogEntry& entry) { return entry.text == text; });
}

class AppRig : public engine::test::DownloadRig {
protected:
    std::unique_ptr<App> make_app(model::store::LoadedList list = {}) {
        auto [sender, receiver] = ipc::make_request_channel();
        AppLinks links{runtime->executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        links.list_path = folder.path() / "downloads.json";
        auto app = App::create(std::move(links), std::move(list));
        app->windowless = true;
        return app;
    }
    model::Item& add_row(App& app, const std::string& target, const std::string& name = "file.bin") {
        auto url = engine::test::url_of(server->url(target));
        app.items.push_back(model::Item::create(app.next_id++, url, folder.path() / name, {}));
        return app.items.back();
    }
    // Ticks until the row no longer runs (or the test's patience ends).
    void tick_until_idle(App& app, std::uint64_t id, std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        do {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (app.is_running(id) && std::chrono::steady_clock::now() < give_up);
        app.run_command();
    }
    // A throttled row of the whole file, stopped once a quarter is in.
    std::uint64_t stopped_part_way(App& app) {
        const std::uint64_t id = add_row(app, "/file.bin?rate=300000").id;
        app.start_download(id, false);
        while (app.find_item(id)->downloaded < engine::test::file_size / 4) {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        app.stop_download(id);
        tick_until_idle(app, id);
        return id;
    }
    std::vector<std::string> heads_for(std::string_view path) const {
        std::vector<std::string> heads;
        for (const auto& record : server->requests()) {
            if (record.raw_head.find(std::string(path)) != std::string::npos) heads.push_back(record.raw_head);
        }
        return heads;
    }
};

}  // namespace harvel::app::test
