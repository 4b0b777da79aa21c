/*
 * Opens and closes the gallery dialog held in the App, and turns the download it hands on into a
 * row of the list. The order matters: the row gets its name, gallery limit and folder mark first,
 * and only then is it selected and either started or passed to the queue pick, so a start finds it
 * complete.
 */
#include "app/media/gallery/gallery_adds.h"

#include <utility>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "model/categories/category_folders.h"

namespace harvel::app::media {
namespace {
constexpr std::string_view gallery_source = "from a gallery (gallery-dl)";
}  // namespace

void open_gallery_dialog(App& app, std::string address) {
    const std::filesystem::path folder =
        model::category_folder(model::Category{}, app.downloads_folder, app.settings.category_dirs);
    app.gallery_dialog = GalleryState::create(folder, std::move(address), app.window_wake());
}

void close_gallery_dialog(App& app) { app.gallery_dialog.reset(); }

std::uint64_t add_gallery_download(App& app, GalleryDownload download, ipc::IpcRequest request) {
    close_gallery_dialog(app);
    const std::uint64_t id = app.add_item(std::move(download.address), download.folder, model::Category{},
                                          std::string(), std::nullopt, std::nullopt, std::move(request),
                                          gallery_source);
    // The new row is taken from the end of the list, so nothing that adds or reorders rows may
    // come in between.
    model::Item& row = app.items.back();
    row.file_name = download.name;
    row.gallery = model::GallerySpec{download.limit, download.generic};
    row.preexisting_folder = download.preexisting_folder;
    selection::select_only(app.selection, id);
    if (download.start_now) {
        app.start_download(id, app.settings.show_progress);
    } else {
        open_queue_pick(app, {id}, app.settings.queue_panel_later);
    }
    app.list_changed = true;
    return id;
}

}  // namespace harvel::app::media
