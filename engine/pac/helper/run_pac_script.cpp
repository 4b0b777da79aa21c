// The script's global with the hooks, evaluation in strict mode, and the
// call of FindProxyForURL with its answer turned into UTF-8 text.

#include "engine/pac/helper/run_pac_script.h"

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/CompileOptions.h>
#include <js/Conversions.h>
#include <js/GlobalObject.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/RealmOptions.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/ValueArray.h>
#include <jsapi.h>

#include <string_view>

#include "engine/pac/helper/rooting.h"
#include "engine/pac/helper/script_errors.h"
#include "engine/pac/helper/script_hooks.h"
#include "engine/pac/helper/script_prelude.h"

namespace harvel::engine::detail {
namespace {

using Ran = std::expected<std::string, std::string>;

// Runs one script from an empty global to its answer as a std::string. Engine calls report failure
// by a false or null result; run_pac_script stops at the first and lets script_error_text describe
// what the context holds. The order matters: the realm is entered before anything is defined in
// it, and the hooks and prelude are in place before the script's top-level code can call them.
const JSClass global_class = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Strict mode: a script that needs sloppy mode fails here rather than
// leaking assignments to undeclared names into the global.
bool evaluate(JSContext* cx, std::string_view code, const char* file) {
    JS::CompileOptions options(cx);
    options.setFileAndLine(file, 1).setForceStrictMode();
    JS::SourceText<mozilla::Utf8Unit> source;
    // Borrowed means the bytes are not copied, so `code` must stay alive until Evaluate returns.
    if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return false;
    JS::RootedValue ignored(cx);
    return JS::Evaluate(cx, options, source, &ignored);
}

JSString* new_text(JSContext* cx, const std::string& text) {
    return JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(text.data(), text.size()));
}

}  // namespace

Ran run_pac_script(JSContext* cx, Evaluation& evaluation, const std::string& script,
                   const std::string& url, const std::string& host) {
    // Captures by reference, so `interrupted` is read when a step fails, not when the lambda is
    // made.
    auto failed = [&] {
        return Ran(std::unexpected(script_error_text(cx, evaluation.interrupted)));
    };

    JS::RealmOptions realm;
    JS::RootedObject global(
        cx, JS_NewGlobalObject(cx, &global_class, nullptr, JS::FireOnNewGlobalHook, realm));
    if (!global) return failed();
    JSAutoRealm inside(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !define_script_hooks(cx, global)) return failed();
    // The file names turn up in error texts, as in "(proxy.pac:3:7)", which tells a prelude error
    // from one in the script.
    if (!evaluate(cx, script_prelude, "prelude.js") || !evaluate(cx, script, "proxy.pac")) {
        return failed();
    }

    JS::RootedValue function(cx);
    if (!JS_GetProperty(cx, global, "FindProxyForURL", &function)) return failed();
    // A missing property reads as undefined without an exception, so failed() would have no error
    // to report here.
    if (!function.isObject() || !JS::IsCallable(&function.toObject())) {
        return std::unexpected(std::string("the script has no FindProxyForURL"));
    }
    JS::RootedValueArray<2> arguments(cx);
    JSString* url_text = new_text(cx, url);
    if (url_text == nullptr) return failed();
    // Stored in the rooted array before the next string is made: that allocation may collect
    // garbage, and the raw pointer alone would not keep the text alive.
    arguments[0].setString(url_text);
    JSString* host_text = new_text(cx, host);
    if (host_text == nullptr) return failed();
    arguments[1].setString(host_text);

    JS::RootedValue answer(cx);
    if (!JS_CallFunctionValue(cx, global, function, arguments, &answer)) return failed();
    // An answer that is not a string is converted, so null becomes "null"; converting an object
    // may run script code and throw.
    JS::RootedString answer_text(cx, JS::ToString(cx, answer));
    if (!answer_text) return failed();
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, answer_text);
    if (!chars) return failed();
    return std::string(chars.get());
}

}  // namespace harvel::engine::detail
