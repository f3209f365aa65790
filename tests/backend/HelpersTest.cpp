/*
 * Checks the text helpers on their own, without a server: OAuth signing, Base64, UTF-8 and XML
 * text, and the XML writer. The expected results are mostly fixed strings, so a change of a single
 * output byte fails a test.
 */
#include "backend/server/Base64.h"
#include "backend/weibo/OAuthSignature.h"
#include "common/Utf8.h"
#include "common/XmlWriter.h"

#include <gtest/gtest.h>

namespace velnor::test {

TEST(OAuthSignature, MatchesThePublishedHmacSha1Example)
{
    using backend::OAuthSignature;
    // The parameters go in unsorted, with size in second place; the base string must hold them
    // sorted by name, from file to size. The = and & between them appear percent-encoded as %3D
    // and %26.
    std::string base = OAuthSignature::baseString("GET", "http://photos.example.net/photos",
        {{"file", "vacation.jpg"}, {"size", "original"}, {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
            {"oauth_token", "nnpp935s01sl7vtp"}, {"oauth_signature_method", "HMAC-SHA1"},
            {"oauth_timestamp", "1191242096"}, {"oauth_nonce", "kllo9940pd9333jh"}, {"oauth_version", "1.0"}});
    EXPECT_EQ(base,
        "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03"
        "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
        "%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
    EXPECT_EQ(OAuthSignature::sign(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

TEST(Base64, DecodesWhatTheAppEncodesAndRefusesTheRest)
{
    using backend::Base64;
    // Line breaks are skipped and padding may be missing altogether, so "YWJ" gives "ab". Half the
    // padding, as in "YQ=", a lone character, which holds only six bits, and the - and _ of the
    // URL alphabet are refused.
    struct Case {
        const char* text;
        bool valid;
        const char* bytes;
    } cases[] = {
        {"", true, ""}, {"YQ==", true, "a"}, {"YWI=", true, "ab"}, {"YWJj", true, "abc"}, {"YWJj\r\nZA==", true, "abcd"},
        {"YWJ", true, "ab"}, {"Y", false, ""}, {"YW*j", false, ""}, {"YQ=", false, ""}, {"YWJj-_", false, ""},
    };
    for (const auto& c : cases) {
        auto decoded = Base64::decode(c.text);
        EXPECT_EQ(decoded.has_value(), c.valid) << c.text;
        if (decoded && c.valid) {
            EXPECT_EQ(*decoded, c.bytes) << c.text;
        }
    }
    // The length is given because the first byte is zero and would otherwise end the string.
    std::string bytes("\x00\xFF\xD8\x10\x80", 5);
    EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
}

TEST(Utf8, AcceptsWellFormedTextOnly)
{
    using common::Utf8;
    EXPECT_TRUE(Utf8::isXmlText("宝宝 <&> \"'\t\r\n 😀"));
    // In order: a wrong continuation byte, a sequence cut short, an overlong form, the surrogate
    // U+D800, U+110000 beyond the last code point, and a continuation byte on its own.
    for (std::string bad : {std::string("\xC3\x28"), std::string("\xE4\xB8"), std::string("\xC0\xAF"),
             std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("\x80")})
        EXPECT_FALSE(Utf8::isValid(bad));
    // isValid judges the encoding alone, while isXmlText also refuses control characters that XML
    // forbids.
    EXPECT_TRUE(Utf8::isValid(std::string("a\x01", 2)));
    EXPECT_FALSE(Utf8::isXmlText(std::string("a\x01", 2)));
    EXPECT_FALSE(Utf8::isXmlText(std::string("a\0b", 3)));
}

TEST(XmlWriter, EscapesEveryValueAndClosesWhatIsOpen)
{
    common::XmlWriter xml;
    // The test never closes result; str() has to add the end tag.
    xml.declaration().open("result", {{"code", "1\"><x a=\""}, {"type", "normal"}}).element("v", "<&>'\"");
    EXPECT_EQ(xml.str(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"1&quot;&gt;&lt;x a=&quot;\" type=\"normal\">"
        "<v>&lt;&amp;&gt;&apos;&quot;</v></result>");
}

}
