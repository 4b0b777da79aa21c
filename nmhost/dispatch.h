#pragma once
// One decoded message turned into its one answer: the browser named, the
// extension noted as seen, the capture settings read afresh, then the
// first kind of request the message's members tell handled — a greeting,
// a notice, a video ask, a panel or site command, links, a video or a
// download.

#include "ipc/capture/capture_rules.h"
#include "nmhost/answer.h"
#include "nmhost/message.h"

namespace harvel::nmhost {

// The version the greeting's answer names.
inline constexpr std::string_view host_version = "0.5.3";

Answer answer_message(const Message& message);

// The greeting's answer: the settings the extension applies by itself.
Answer settings_answer(const ipc::CaptureRules& rules, std::string_view browser);

}  // namespace harvel::nmhost
