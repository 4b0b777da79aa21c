// The error's user text: its reason after a translated "not running" or
// "refused".

#include "ipc/send_error.h"

#include "ipc/detail/texts.h"

namespace harvel::ipc {

std::string IpcSendError::user_text() const {
    return kind == Kind::NotRunning ? detail::tr_with("not running: {reason}", "reason", text)
                                    : detail::tr_with("refused: {reason}", "reason", text);
}

}  // namespace harvel::ipc
