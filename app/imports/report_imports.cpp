// Finished imports reported in the order they were started: links go to
// the link grabber under the file's name (a frame's share of them at a
// time), anything else becomes the one message of the import.

#include "app/core/app.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/display_texts.h"

namespace harvel::app {
namespace {

using model::transfer::Io;
using model::transfer::TooLarge;

std::string file_label(const std::filesystem::path& path) { return engine::utf8_lossy(path.filename().native()); }

std::string failure_text(const model::transfer::LinksFileError& error, const std::string& label) {
    if (const auto* large = std::get_if<TooLarge>(&error)) {
        const std::string size = model::size_text(large->size);
        const std::string limit = model::size_text(model::transfer::list_file_limit);
        const std::string file = i18n::isolate_auto(label);
        return i18n::format_named(i18n::tr("{file} is too large to be a list of addresses ({size}). Import reads "
                                           "text files, web pages and .ef2 exports of up to {limit}."),
                                  {{"file", file}, {"size", size}, {"limit", limit}});
    }
    return i18n::format_named(i18n::tr("The file could not be read: {error}"),
                              {{"error", std::get<Io>(error).error}});
}

}  // namespace

void App::start_list_import(std::filesystem::path path) {
    app::start_list_import(imports, std::move(path), wake_calling(wake_));
}

void App::report_imports() {
    for (FinishedImport& done : take_finished_imports(imports)) {
        const std::string label = file_label(done.path);
        if (!done.result) {
            push_notice(i18n::tr("Import"), failure_text(done.result.error(), label));
        } else if (done.result->empty()) {
            push_notice(i18n::tr("Import"),
                        i18n::format_named(i18n::tr("No web addresses were found in {file}."), {{"file", label}}));
        } else {
            grab_imported(std::move(*done.result), label);
        }
    }
    admit_imports();
}

}  // namespace harvel::app
