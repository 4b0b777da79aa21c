#pragma once
// The words of the phone remote's web page in the language a visiting
// browser asks for, which need not be the window's language: every page
// text and built-in name under its English text, and the unit texts under
// "unit:" and their English text, so the page finds each by one key.

#include <map>
#include <string>
#include <string_view>

namespace harvel::model {

struct RemotePageTexts {
    std::string code;  // the chosen locale
    std::map<std::string, std::string, std::less<>> texts;
    bool rtl = false;
};

// `languages`: an Accept-Language value. The first tag, in the order
// given (weights are ignored), that names a catalogue language decides;
// none gives the interface language.
RemotePageTexts remote_page_texts(std::string_view languages);

}  // namespace harvel::model
