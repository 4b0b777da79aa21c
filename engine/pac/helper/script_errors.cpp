// The pending exception's report with its place and its innermost eight
// stack frames, or the reason when none is pending.

#include "engine/pac/helper/script_errors.h"

#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Stack.h>
#include <jsapi.h>

#include <algorithm>
#include <string_view>

#include "engine/pac/helper/rooting.h"

namespace harvel::engine::detail {
namespace {

// Builds one error text from the context's state: message first, then the place in brackets, then
// one line per stack frame. The place and the stack are optional extras, left out when they can't
// be had, so the message survives without them. Each path through script_error_text leaves the
// context with no exception pending.
constexpr int max_frames = 8;

void append_place(std::string& text, const JSErrorReport* report) {
    if (report == nullptr || report->filename == nullptr || report->lineno == 0) return;
    text += " (" + std::string(report->filename) + ":" + std::to_string(report->lineno) + ":" +
            std::to_string(report->column) + ")";
}

// Failures in here are not reported; an exception they leave pending is cleared by
// script_error_text at its end.
void append_stack(std::string& text, JSContext* cx, JS::HandleObject stack) {
    if (!stack) return;
    JS::RootedString written(cx);
    if (!JS::BuildStackString(cx, nullptr, stack, &written) || !written) return;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, written);
    if (!chars) return;
    // A runaway recursion leaves a hundred identical frames; the innermost
    // few tell all of it.
    std::string_view frames(chars.get());
    for (int kept = 0; kept < max_frames && !frames.empty(); ++kept) {
        // The last frame may lack a newline; find then gives npos and min turns it into the
        // length. For "a\nb" the first pass takes "a" and drops two characters, the second takes
        // "b" and leaves nothing.
        const std::size_t end = std::min(frames.find('\n'), frames.size());
        text += "\n";
        text += frames.substr(0, end);
        frames.remove_prefix(std::min(end + 1, frames.size()));
    }
}

}  // namespace

std::string script_error_text(JSContext* cx, bool interrupted) {
    if (!JS_IsExceptionPending(cx)) {
        return interrupted ? "interrupted: the script ran past its time limit"
                           : "the script was stopped without an error";
    }
    JS::ExceptionStack exception(cx);
    if (!JS::StealPendingExceptionStack(cx, &exception)) {
        JS_ClearPendingException(cx);
        return "the script failed with an error that could not be read";
    }
    JS::ErrorReportBuilder report(cx);
    // NoSideEffects keeps the engine from running script code, such as a thrown object's own
    // toString, while it describes the error.
    if (!report.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects)) {
        JS_ClearPendingException(cx);
        return "the script failed with an error that could not be read";
    }
    std::string text = report.toStringResult() ? report.toStringResult().c_str() : "error";
    append_place(text, report.report());
    append_stack(text, cx, exception.stack());
    JS_ClearPendingException(cx);
    return text;
}

}  // namespace harvel::engine::detail
