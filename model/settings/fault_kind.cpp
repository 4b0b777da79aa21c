#include "model/settings/fault_kind.h"

#include "i18n/tr.h"

namespace harvel::model {

std::string fault_kind_text(json::JsonErrorKind kind) {
    switch (kind) {
        case json::JsonErrorKind::Type: return i18n::tr("wrong type");
        case json::JsonErrorKind::Value: return i18n::tr("value out of range");
        case json::JsonErrorKind::Length: return i18n::tr("wrong length");
        case json::JsonErrorKind::DuplicateKey: return i18n::tr("repeated key");
        case json::JsonErrorKind::MissingKey: return i18n::tr("missing key");
        case json::JsonErrorKind::UnknownName: return i18n::tr("unknown name");
        case json::JsonErrorKind::Syntax: break;
    }
    return i18n::tr("syntax error");
}

}  // namespace harvel::model
