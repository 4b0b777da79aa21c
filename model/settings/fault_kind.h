#pragma once
// The words for what kind of fault a refused setting had, as the load
// report and the log name it: never the value itself, which may be a
// secret.

#include <string>

#include "json/located_json.h"

namespace harvel::model {

std::string fault_kind_text(json::JsonErrorKind kind);

}  // namespace harvel::model
