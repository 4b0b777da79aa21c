// Translated texts: the English text stands until a catalogue holds a
// translation of it, and again once the catalogue is taken away.

#include "i18n/tr.h"

#include <gtest/gtest.h>

using namespace harvel::i18n;

namespace {

// Takes the catalogue away again when the test ends, whatever it installed.
struct CatalogueGuard {
    ~CatalogueGuard() { set_catalogue({}); }
};

std::optional<std::string> persian(std::string_view english) {
    if (english == "Answered in {ms} ms: {ip}")
        return "پاسخ در {ms} میلی‌ثانیه: {ip}";
    return std::nullopt;
}

TEST(TextLookup, EnglishTextStandsWhileNoCatalogueHoldsIt) {
    const CatalogueGuard guard;
    EXPECT_EQ(tr("Answered in {ms} ms: {ip}"), "Answered in {ms} ms: {ip}");

    set_catalogue(persian);
    EXPECT_EQ(tr("Answered in {ms} ms: {ip}"), "پاسخ در {ms} میلی‌ثانیه: {ip}");
    EXPECT_EQ(tr("plain DNS"), "plain DNS");

    set_catalogue({});
    EXPECT_EQ(tr("Answered in {ms} ms: {ip}"), "Answered in {ms} ms: {ip}");
}

}  // namespace
