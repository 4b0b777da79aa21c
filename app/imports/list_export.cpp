// The list written out, and the pickers of the export and the import. The
// export is built whole in memory and written in place (not through the
// atomic save: the user chose this path, and a link there is refused
// rather than followed). It is created or set 0600, since an EF2 export
// carries the cookies the browser sent.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <string>
#include <system_error>

#include "app/core/app.h"
#include "i18n/tr.h"
#include "model/transfer/export_texts.h"

namespace harvel::app {
namespace {

std::string system_text(int error) { return std::error_code(error, std::system_category()).message(); }

std::expected<void, std::string> write_private_file(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(system_text(errno));
    std::expected<void, std::string> outcome;
    // A file it replaces may have been readable by others.
    if (::fchmod(fd, 0600) != 0) outcome = std::unexpected(system_text(errno));
    for (std::size_t written = 0; outcome && written < text.size();) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) outcome = std::unexpected(system_text(errno));
        else written += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0 && outcome) outcome = std::unexpected(system_text(errno));
    return outcome;
}

}  // namespace

void App::pick_export_file(bool ef2) {
    ctx->request_picker({std::string(ef2 ? export_ef2_picker : export_text_picker), PickerRequest::Kind::SaveFile,
                         i18n::tr("Export"), downloads_folder, ef2 ? "downloads.ef2" : "downloads.txt"});
}

void App::pick_import_file(bool ef2) {
    ctx->request_picker(
        {std::string(import_picker), PickerRequest::Kind::OpenFile, i18n::tr("Import"), downloads_folder, {}, ef2});
}

void App::export_list(const std::filesystem::path& path, bool ef2) {
    const std::string text = ef2 ? model::transfer::ef2_text(items) : model::transfer::address_list_text(items);
    if (auto written = write_private_file(path, text); !written)
        push_notice(i18n::tr("Export"),
                    i18n::format_named(i18n::tr("The list could not be saved: {error}"), {{"error", written.error()}}));
}

}  // namespace harvel::app
