// The error's user text: its reason after a translated "not running" or
// "refused".

#include "ipc/send_error.h"

#include "i18n/tr.h"
#include "ipc/detail/texts.h"

namespace harvel::ipc {

std::string busy_text() { return i18n::tr("Harvel is busy; try again"); }

std::string IpcSendError::user_text() const {
    if (kind == Kind::Busy) return busy_text();
    return kind == Kind::NotRunning ? detail::tr_with("not running: {reason}", "reason", text)
                                    : detail::tr_with("refused: {reason}", "reason", text);
}

}  // namespace harvel::ipc
