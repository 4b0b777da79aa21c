/*
 * Looks up the translated name of a JSON error kind.
 */
#include "model/settings/fault_kind.h"

#include "i18n/tr.h"

namespace harvel::model {

std::string fault_kind_text(json::JsonErrorKind kind) { return i18n::tr(json::error_kind_name(kind)); }

}  // namespace harvel::model
