/*
 * Contrasts two encoders. qn_URLEncode keeps URL syntax and existing "%20" escapes, escaping
 * spaces, quotes, "|", CR/LF and non-ASCII bytes as UTF-8. URLEncodedStringEx escapes reserved
 * characters too, including "%" and "+".
 */
#include "runtime/paths/qn_url_encode.h"

#include <gtest/gtest.h>

namespace {

TEST(QnURLEncode, EscapesOnlyWhatCannotStandInAURL)
{
    // "%20" stays as it is; it is not escaped a second time.
    EXPECT_EQ(qn_URLEncode("http://h:1/a b/中?q=\"x\"&r=%20#f|"), "http://h:1/a%20b/%E4%B8%AD?q=%22x%22&r=%20#f%7C");
    EXPECT_EQ(qn_URLEncode("https://u@h/p;x=1,2[]!$'()*+~._-"), "https://u@h/p;x=1,2[]!$'()*+~._-");
    EXPECT_EQ(qn_URLEncode("a\r\nb"), "a%0D%0Ab");
}

TEST(URLEncodedStringEx, EscapesEverythingThatCouldEndAFormField)
{
    EXPECT_EQ(URLEncodedStringEx("https://d.example/a b?x=1&y=2#f"), "https%3A%2F%2Fd.example%2Fa%20b%3Fx%3D1%26y%3D2%23f");
    EXPECT_EQ(URLEncodedStringEx("100% 中-._~+"), "100%25%20%E4%B8%AD-._~%2B");
    EXPECT_EQ(URLEncodedStringEx(""), "");
}

}
