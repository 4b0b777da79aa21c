// Reply lines read by their three-digit code, multi-line replies joined, and
// the replies that matter noted: greeting, data opened, REST, EPSV.

#include "engine/ftp/ftp_replies.h"

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

// "213 1234" or "211-Features:": three digits, then a space (the final
// line) or a dash (more lines follow).
std::optional<std::uint32_t> code_of(std::string_view line) {
    if (line.size() < 4 || (line[3] != ' ' && line[3] != '-')) return std::nullopt;
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        code = code * 10 + static_cast<std::uint32_t>(line[i] - '0');
    }
    return code;
}

// The FEAT answer's feature lines start with a space: " EPSV", " REST STREAM".
bool names_feature(std::string_view line, std::string_view feature) {
    const std::string_view trimmed = trim_white_space(line);
    const std::string_view name = trimmed.substr(0, trimmed.find(' '));
    return equals_ascii_nocase(name, feature);
}

}  // namespace

const FtpReply* FtpReplies::add_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const auto code = code_of(line);
    if (open_) {
        open_->text += '\n';
        open_->text += line;
        if (open_->code == 211 && !code) lists_epsv_ = lists_epsv_ || names_feature(line, "EPSV");
        // A multi-line reply ends with a line of its own code and a space.
        if (code == open_->code && line[3] == ' ') return finish_reply();
        return nullptr;
    }
    // Lines curl writes itself ("Content-Length: 1234") carry no code.
    if (!code) return nullptr;
    open_ = FtpReply{*code, std::string(line)};
    if (line[3] == ' ') return finish_reply();
    return nullptr;
}

const FtpReply* FtpReplies::finish_reply() {
    const std::uint32_t code = open_->code;
    if (code == 220) greeted_ = true;
    if (code == 125 || code == 150) transfer_opened_ = true;
    if (code == 350) restart_accepted_ = true;
    last_ = std::move(open_);
    open_.reset();
    return &*last_;
}

}  // namespace harvel::engine
