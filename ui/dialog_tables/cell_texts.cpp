// The tables' rule-bound texts; see cell_texts.h.

#include "ui/dialog_tables/cell_texts.h"

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "ui/dialogs/helpers/body_texts.h"

namespace harvel::ui::dialog_tables {

namespace videodlg {

// Words a video format's size for its table row, trying a missing size first, then an estimate,
// then an exact size. The missing case must return before row.size is read. In each case the shown
// and spoken texts are the same.
FormatSizeTexts format_size_texts(const model::video::VideoFormatRow& row) {
    if (!row.size) {
        std::string unknown = i18n::tr("size unknown");
        return {unknown, unknown};
    }
    const std::string size = dialogs::size_label(*row.size);
    if (row.approx) {
        const std::string about = i18n::estimated_size_text(size);
        return {about, about};
    }
    return {size, size};
}

}  // namespace videodlg

}  // namespace harvel::ui::dialog_tables
