/*
 * Checks percent encoding in four variants on one text, then decoding, including malformed escapes
 * and a round trip.
 */
#include "common/PercentEncoding.h"

#include <gtest/gtest.h>

namespace velnor::test {

namespace percent = common::percent;

TEST(PercentEncoding, EachVariantKeepsOnlyWhatItNames)
{
    // Holds a real escape (%41), a false one (%4g, as g is no hex digit) and a character of three
    // UTF-8 bytes.
    const std::string text = "a Z-._~/?=&%41%4g 宝";
    struct Case {
        percent::Variant variant;
        const char* encoded;
    };
    const Case cases[] = {
        { {}, "a%20Z-._~%2F%3F%3D%26%2541%254g%20%E5%AE%9D" },
        { { .spaceAsPlus = true }, "a+Z-._~%2F%3F%3D%26%2541%254g+%E5%AE%9D" },
        { { .letters = common::hex::Case::Lower }, "a%20Z-._~%2f%3f%3d%26%2541%254g%20%e5%ae%9d" },
        // An address: its separators and its escapes stay, a '%' that starts none is escaped.
        { { .keepReserved = true, .keepEscapes = true }, "a%20Z-._~/?=&%41%254g%20%E5%AE%9D" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(percent::encode(text, c.variant), c.encoded) << c.encoded;

    // '+' becomes a space only with the second argument true; "%4g" and a lone final '%' pass
    // through unchanged.
    EXPECT_EQ(percent::decode("a%20Z%2f+%E5%AE%9D%4g%"), "a Z/+宝%4g%");
    EXPECT_EQ(percent::decode("a%20Z%2f+%E5%AE%9D%4g%", true), "a Z/ 宝%4g%");
    EXPECT_EQ(percent::decode(percent::encode(text)), text);
}

}
