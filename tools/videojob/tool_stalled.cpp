/*
 * Words the end of a stalled run: the seconds pick the singular or plural catalogue sentence, then
 * the tool's name goes in.
 */
#include "tools/videojob/tool_stalled.h"

#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::tools {

std::string ToolStalled::text() const {
    return i18n::format_named(i18n::tr_n(seconds, "{tool} made no progress for {n} second and was stopped",
                                         "{tool} made no progress for {n} seconds and was stopped"),
                              {{"tool", tool}});
}

}  // namespace harvel::tools
