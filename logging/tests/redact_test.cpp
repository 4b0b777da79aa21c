// What a log line keeps of an address: everything but a userinfo password
// and the values of the query parameters that carry secrets.

#include "logging/redact.h"

#include <gtest/gtest.h>

namespace harvel::logging {
namespace {

TEST(Redact, PasswordsAndSecretParametersBecomeStars) {
    struct Case {
        std::string_view message;
        std::string_view logged;
    };
    const Case cases[] = {
        {"https://u:secret@h/p?token=abc&x=1", "https://u:***@h/p?token=***&x=1"},
        {"get ftp://anon:p%40ss@ftp.example:21/file done",
         "get ftp://anon:***@ftp.example:21/file done"},
        {"https://user@h/p", "https://user@h/p"},
        {"https://u:@h/", "https://u:@h/"},
        {"https://h/p?x=1&API_KEY=k1&Password=p#frag",
         "https://h/p?x=1&API_KEY=***&Password=***#frag"},
        {"?access_token=a&auth=b&auth_token=c&apikey=d",
         "?access_token=***&auth=***&auth_token=***&apikey=***"},
        {"https://h/?tokens=a&mytoken=b&token=", "https://h/?tokens=a&mytoken=b&token="},
        {"\"https://a:b@h/?token=t\" and https://c:d@i",
         "\"https://a:***@h/?token=***\" and https://c:***@i"},
        {"https://h/p@x:y", "https://h/p@x:y"},
        {"no address here: a=b", "no address here: a=b"},
        {"https://u:pw@h/?q=a@b:c", "https://u:***@h/?q=a@b:c"},
    };
    for (const Case& c : cases) EXPECT_EQ(redact_secrets(c.message), c.logged) << c.message;
}

}  // namespace
}  // namespace harvel::logging
