#include "tools/programs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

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

InstallError io_error(int code) { return InstallError{InstallError::Io{engine::IoError::from_errno(code)}}; }

std::expected<void, InstallError> write_new(const std::filesystem::path& file, std::string_view text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::unexpected(io_error(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const auto wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            const int code = errno;
            ::close(fd);
            return std::unexpected(io_error(code));
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return std::unexpected(io_error(errno));
    return {};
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
    std::error_code made;
    std::filesystem::create_directories(tools, made);
    if (made) return std::unexpected(io_error(made.value()));
    auto text = json::write_indented_record(*this);
    if (!text) return std::unexpected(InstallError{InstallError::BadRelease{text.error()}});
    const auto temporary = tools / "programs.json.tmp";
    if (auto wrote = write_new(temporary, *text); !wrote) return wrote;
    if (std::rename(temporary.c_str(), (tools / "programs.json").c_str()) != 0)
        return std::unexpected(io_error(errno));
    return {};
}

std::optional<Installed> installed_program(const std::filesystem::path& tools, Tool tool) {
    auto chosen = Programs::load(tools).entry(tool);
    if (!chosen || !names_a_file(chosen->exe)) return std::nullopt;
    return chosen;
}

std::expected<void, InstallError> forget_program(const std::filesystem::path& tools, Tool tool) {
    Programs programs = Programs::load(tools);
    if (!programs.entry(tool)) return {};
    programs.entry(tool).reset();
    return programs.save(tools);
}

}  // namespace harvel::tools
