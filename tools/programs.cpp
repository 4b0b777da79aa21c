#include "tools/programs.h"

#include <fstream>
#include <iterator>

#include "i18n/atomic_save.h"
#include "tools/own_copy.h"
#include "i18n/private_folders.h"

namespace harvel::tools {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::optional<std::string> read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<Installed>& Programs::entry(Tool tool) {
    switch (tool) {
        case Tool::YtDlp: return ytdlp;
        case Tool::Ffmpeg: return ffmpeg;
        case Tool::GalleryDl: return gallery_dl;
    }
    return ytdlp;
}

const std::optional<Installed>& Programs::entry(Tool tool) const {
    return const_cast<Programs*>(this)->entry(tool);
}

Programs Programs::load(const std::filesystem::path& tools) {
    auto text = read_whole(tools / "programs.json");
    if (!text) return {};
    std::string_view body(*text);
    if (body.starts_with(byte_order_mark)) body.remove_prefix(byte_order_mark.size());
    auto read = json::read_record<Programs>(body);
    if (!read) return {};
    return std::move(*read);
}

std::expected<void, InstallError> Programs::save(const std::filesystem::path& tools) const {
    if (auto made = i18n::create_private_folders(tools); !made)
        return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(made.error().code)}});
    auto text = json::write_indented_record(*this);
    if (!text) return std::unexpected(InstallError{InstallError::BadRelease{text.error()}});
    if (auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, tools / "programs.json", *text); !saved)
        return std::unexpected(InstallError{InstallError::Io{saved.error()}});
    return {};
}

std::expected<void, InstallError> change_programs(const std::filesystem::path& tools,
                                                  const std::function<void(Programs&)>& change) {
    auto lock = ToolFolderLock::take(tools);
    if (!lock) return std::unexpected(lock.error());
    Programs programs = Programs::load(tools);
    change(programs);
    return programs.save(tools);
}

std::optional<Installed> installed_program(const std::filesystem::path& tools, Tool tool) {
    auto chosen = Programs::load(tools).entry(tool);
    if (!chosen || !names_a_file(chosen->exe)) return std::nullopt;
    return chosen;
}

std::expected<void, InstallError> forget_program(const std::filesystem::path& tools, Tool tool) {
    if (!Programs::load(tools).entry(tool)) return {};
    return change_programs(tools, [tool](Programs& programs) { programs.entry(tool).reset(); });
}

}  // namespace harvel::tools
