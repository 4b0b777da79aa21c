/*
 * Gives the build's commit, or "unknown" where HARVEL_COMMIT is not defined.
 */
#include "app/headless/build_info.h"

#ifndef HARVEL_COMMIT
#define HARVEL_COMMIT "unknown"
#endif

namespace harvel::app {

std::string_view build_commit() { return HARVEL_COMMIT; }

}  // namespace harvel::app
