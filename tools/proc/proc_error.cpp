#include "tools/proc/proc_error.h"

#include "i18n/atomic_save.h"

namespace harvel::tools {
namespace {

struct DisplayText {
    std::string operator()(const ProcError::BadArgument&) const { return "an argument contains a line break or NUL"; }
    std::string operator()(const ProcError::StartFailed& e) const { return "could not start " + e.tool + ": " + e.error; }
    std::string operator()(const ProcError::TimedOut& e) const { return e.tool + " took too long and was stopped"; }
    std::string operator()(const ProcError::Failed& e) const { return e.tool + " failed: " + e.message; }
    std::string operator()(const ProcError::Route& e) const { return e.error.text(); }
    std::string operator()(const ProcError::PathTooLong& e) const {
        return "the path is too long for this system with the files saved beside it: " + i18n::display_path(e.path);
    }
};

}  // namespace

std::string ProcError::text() const { return std::visit(DisplayText{}, what); }

}  // namespace harvel::tools
