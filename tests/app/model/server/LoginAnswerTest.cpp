/*
 * Checks how LoginAnswer takes a login reply apart: the text is cut at its double quotes, and the
 * code and account type are found by their position among the pieces. Because position is all that
 * counts, the tests fix the number of pieces, the result when there are too few, and the white
 * space that is cleaned away before the cut.
 */
#include "app/model/server/LoginAnswer.h"

#include <gtest/gtest.h>

namespace {

std::optional<std::vector<std::uint8_t>> bytes(std::string_view s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

}

TEST(LoginAnswer, CodeAndAccountTypeFromTheQuotedPieces)
{
    struct Case {
        const char* answer;
        std::size_t pieces;
        int code;
        std::optional<std::string> accountType;
    } cases[] = {
        // Seven pieces: logged in, no account type.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"1\"/>", 7, 1, std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"1\" type=\"2\"><userinfo/></result>", 9, 1, "2"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"0\" type=\"2\"/>", 9, 0, std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\" 1x\"/>", 7, 1, std::nullopt},
        // Five pieces: no code.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result>", 5, 0, std::nullopt},
        {"<html><body>Bad Gateway</body></html>", 1, 0, std::nullopt},
        {"", 1, 0, std::nullopt},
    };
    for (auto& c : cases) {
        // Six quotes make seven pieces: with code="1" after the two quoted values of the prolog,
        // the 1 is piece 5 counted from zero, and a type that follows is piece 7. The type is
        // given only beside a code of 1, so code="0" type="2" yields none.
        auto answer = LoginAnswer::read(bytes(c.answer));
        EXPECT_EQ(answer.pieces().size(), c.pieces) << c.answer;
        EXPECT_EQ(answer.code(), c.code) << c.answer;
        EXPECT_EQ(answer.accountType(), c.accountType) << c.answer;
    }
    EXPECT_EQ(LoginAnswer::read(std::nullopt).code(), 0);
    // A body that is not UTF-8 reads as empty text.
    EXPECT_EQ(LoginAnswer::read(bytes("<?xml version=\"1.0\" encoding=\"GBK\"?><result code=\"1\" n=\"\xB1\xA6\"/>")).code(), 0);
}

TEST(LoginAnswer, LineBreaksTabsAndDoubleSpacesDoNotShiftThePieces)
{
    auto plain = LoginAnswer::read(bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"1\" type=\"3\"/>"));
    auto spread = LoginAnswer::read(bytes("<?xml\t version=\"1.0\"\r\n encoding=\"UTF-8\"?>\n<result code=\"1\"\t type=\"3\"/>\r\n"));
    // The line break between ?> and <result must vanish without leaving a space, or piece 4 would
    // differ from the plain form.
    EXPECT_EQ(spread.pieces(), plain.pieces());
    EXPECT_EQ(spread.code(), 1);
    EXPECT_EQ(spread.accountType(), "3");

    // One pass of halving: two spaces become one, three become two.
    auto spaced = LoginAnswer::read(bytes("a  b   c\"d"));
    EXPECT_EQ(spaced.pieces(), (std::vector<std::string>{"a b  c", "d"}));
}
