// The clipboard batch answer: a notice for nothing to download, a link's
// pattern to the batch dialog, the links to the link grabber.

#include "app/dialogs/batch_clipboard_answer.h"

#include "app/core/app.h"
#include "app/watch/clipboard_service.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/transfer/batch_proposal.h"

namespace harvel::app {
namespace {

// Both "nothing to download" cases end here, so they share the title and the log line; only the
// text differs.
void notice(App& app, std::string text) {
    app.push_notice(i18n::tr("Add batch download from clipboard"), std::move(text));
    logging::logger("harvel::app")->info("add batch download from clipboard: nothing to download");
}

}  // namespace

void take_batch_clipboard_answer(App& app) {
    if (!app.batch_clipboard_read) return;
    auto answer = clipboard::take_answer(*app.batch_clipboard_read);
    // The text has not come yet: the read stays in its slot and the next call asks again.
    if (!answer) return;
    // Emptied before the text is applied, so one read is applied only once.
    app.batch_clipboard_read.reset();
    apply_batch_clipboard_text(app, *answer);
}

void apply_batch_clipboard_text(App& app, const std::optional<std::string>& text) {
    using namespace model::clipbatch;
    const BatchProposal proposal = from_clipboard(text);
    const auto log = logging::logger("harvel::app");
    if (std::holds_alternative<Nothing>(proposal)) {
        notice(app, i18n::tr(
                        "The clipboard holds no text. Copy some links, or a text with links in it, and try again."));
    } else if (std::holds_alternative<NoLinks>(proposal)) {
        notice(app, i18n::tr("No download links were found in the clipboard. Copy a text with http, https, ftp or magnet "
               "links in it, and try again."));
    } else if (const auto* pattern = std::get_if<Pattern>(&proposal)) {
        log->info("add batch download from clipboard: the pattern {}", pattern->pattern);
        // The whole proposal goes on, not just the pattern text that was logged.
        app.open_batch_window(*pattern);
    } else {
        // Links is taken as the one kind left. A kind added to BatchProposal needs its own branch
        // above, or std::get throws std::bad_variant_access here.
        const auto& links = std::get<Links>(proposal).links;
        log->info("add batch download from clipboard: {} links", links.size());
        app.grab_links(typed_entries(links, std::nullopt), i18n::tr("Clipboard"));
    }
}

}  // namespace harvel::app
