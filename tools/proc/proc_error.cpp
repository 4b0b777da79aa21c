#include "tools/proc/proc_error.h"

#include "i18n/atomic_save.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::tools {
namespace {

constexpr std::size_t mebibyte = 1 << 20;

std::string with_tool(std::string_view english, const std::string& tool) {
    return i18n::format_named(i18n::tr(english), {{"tool", tool}});
}

struct DisplayText {
    std::string operator()(const ProcError::BadArgument&) const {
        return i18n::tr("an argument contains a line break or NUL");
    }
    std::string operator()(const ProcError::StartFailed& e) const {
        return i18n::format_named(i18n::tr("could not start {tool}: {error}"), {{"tool", e.tool}, {"error", e.error}});
    }
    std::string operator()(const ProcError::TimedOut& e) const {
        return with_tool("{tool} took too long and was stopped", e.tool);
    }
    std::string operator()(const ProcError::Failed& e) const {
        return i18n::format_named(i18n::tr("{tool} failed: {message}"), {{"tool", e.tool}, {"message", e.message}});
    }
    std::string operator()(const ProcError::Route& e) const { return e.error.text(); }
    std::string operator()(const ProcError::PathTooLong& e) const {
        return i18n::format_named(i18n::tr("the path is too long for this system with the files saved beside it: {path}"),
                                  {{"path", i18n::display_path(e.path)}});
    }
    std::string operator()(const ProcError::TooMuchOutput& e) const {
        return i18n::format_named(i18n::tr("{tool} wrote more than {size} MiB as its answer and was stopped"),
                                  {{"tool", e.tool}, {"size", i18n::format_integer(e.cap / mebibyte)}});
    }
};

}  // namespace

std::string ProcError::text() const { return std::visit(DisplayText{}, what); }

}  // namespace harvel::tools
