// The interrupt callback that ends a script once its deadline has passed,
// and the run set up around it on a fresh context.

#include "engine/pac/helper/evaluate_script.h"

#include <js/Context.h>
#include <js/Interrupt.h>

#include <chrono>

#include "engine/pac/helper/address_space.h"
#include "engine/pac/helper/evaluation.h"
#include "engine/pac/helper/run_pac_script.h"
#include "engine/pac/helper/script_engine.h"
#include "engine/pac/helper/watchdog.h"

namespace harvel::engine::detail {
namespace {

// The engine also calls this for reasons of its own (garbage collection),
// so it ends the script only when the deadline has really passed. Ending
// it this way cannot be caught by the script.
bool deadline_check(JSContext* cx) {
    auto* evaluation = static_cast<Evaluation*>(JS_GetContextPrivate(cx));
    if (evaluation == nullptr || !evaluation->deadline.passed()) return true;
    evaluation->interrupted = true;
    return false;
}

}  // namespace

std::expected<std::string, std::string> evaluate_script(const ScriptRequest& request,
                                                        ParentLink& parent) {
    const PacLimits& limits = request.limits;
    if (!start_script_engine()) {
        return std::unexpected(std::string("the script engine could not start"));
    }
    auto cx = new_script_context(limits);
    if (!cx) return std::unexpected(std::move(cx.error()));
    if (!hold_address_space(limits.memory_bytes)) {
        return std::unexpected(std::string("the script's memory could not be bounded"));
    }

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limits.budget;
    DeadlineCell cell(cx->get(), deadline, deadline + limits.lookup_allowance);
    Evaluation evaluation{.deadline = cell, .parent = parent};
    JS_SetContextPrivate(cx->get(), &evaluation);
    JS_AddInterruptCallback(cx->get(), deadline_check);

    auto answer =
        run_pac_script(cx->get(), evaluation, request.script, request.url, request.host);
    JS_SetContextPrivate(cx->get(), nullptr);
    return answer;
}

}  // namespace harvel::engine::detail
