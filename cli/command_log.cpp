// The console half of the command's log is the output's own log writer.

#include "cli/command_log.h"

#include "cli/detail/first_letter.h"
#include "cli/output.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/console_log.h"

namespace harvel::cli {

std::expected<void, CommandError> start_command_log(
    const std::optional<std::filesystem::path>& file) {
    auto started = logging::init_console_logging(&write_log_line, file);
    if (started) return {};
    return std::unexpected(CommandError(i18n::format_named(
        i18n::tr("the log file {path} cannot be written ({reason})"),
        {{"path", file ? file->string() : std::string()},
         {"reason", detail::lower_first(std::move(started.error()))}})));
}

}  // namespace harvel::cli
