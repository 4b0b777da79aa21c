/*
 * Words a choice for display: sound choices through translated sentences with a {type}
 * placeholder, pictures and files through the untranslated choice_label().
 */
#include "tools/video/choice_words.h"

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::tools {

std::string shown_choice_label(const QualityChoice& choice, bool isolate) {
    // Isolation wraps only the Latin text, before it goes into the sentence, so the translated
    // words around it keep their own direction.
    const auto latin = [isolate](std::string text) { return isolate ? i18n::isolate_ltr(text) : text; };
    switch (choice.kind) {
        case ChoiceKind::Video:
        case ChoiceKind::File: return latin(choice_label(choice));
        case ChoiceKind::OriginalSound:
            return i18n::format_named(i18n::tr("Audio only, original {type}"), {{"type", latin(sound_type(choice))}});
        case ChoiceKind::ConvertedSound:
            return i18n::format_named(i18n::tr("Audio only {type}"), {{"type", latin(sound_type(choice))}});
    }
    return {};
}

}  // namespace harvel::tools
