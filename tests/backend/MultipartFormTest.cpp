/*
 * Checks the multipart form reader from three sides: splitting a body into named parts, taking the
 * boundary out of a Content-Type value, and moving a request's form type to a header of the
 * backend's own. The body tests hand the boundary "b0" straight to the parser, so they do not
 * depend on the header tests. A body that breaks the format gives no result at all rather than the
 * parts read so far.
 */
#include "backend/server/MultipartForm.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace velnor::test {

using backend::MultipartForm;

TEST(MultipartForm, ReadsTheFieldsOfAWholeForm)
{
    // The body mixes forms the parser must accept: header names and "form-data" in either case, a
    // quoted and a bare name, blanks after a delimiter, a semicolon inside a quoted file name, and
    // text before the first and after the last delimiter.
    const std::string body = "preamble to ignore\r\n"
                             "--b0\r\n"
                             "content-disposition: FORM-DATA; name=\"UserID\"\r\n"
                             "\r\n"
                             "mama@example.com\r\n"
                             "--b0  \r\n"
                             "Content-Type: image/jpeg\r\n"
                             "Content-Disposition: form-data; name=pic; filename=\"a;b.jpg\"\r\n"
                             "\r\n"
                             "\xff\xd8\r\n--b\r\nnot a delimiter\r\n"
                             "--b0\r\n"
                             "Content-Disposition: form-data; name=\"Content\"\r\n"
                             "\r\n"
                             "\r\n"
                             "--b0--\r\n"
                             "epilogue to ignore";
    auto parts = MultipartForm::parse(body, "b0");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].name, "UserID");
    EXPECT_EQ((*parts)[0].content, "mama@example.com");
    EXPECT_FALSE((*parts)[0].file);
    EXPECT_EQ((*parts)[1].name, "pic");
    // With boundary "b0" the line "--b" is plain content, and so are the line breaks around it.
    // Just the break directly before "--b0" is left out.
    EXPECT_EQ((*parts)[1].content, "\xff\xd8\r\n--b\r\nnot a delimiter");
    EXPECT_TRUE((*parts)[1].file);
    EXPECT_EQ((*parts)[2].name, "Content");
    // After the blank line that ends the headers comes one more line break, which belongs to the
    // closing delimiter, so the content is empty and the part still counts.
    EXPECT_EQ((*parts)[2].content, "");
}

TEST(MultipartForm, RefusesWhatIsNotAWholeForm)
{
    // One valid part without a closing delimiter; the cases below add to it or spoil a copy of it.
    const std::string part = "--b0\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"no closing delimiter", part},
        {"cut in the headers", "--b0\r\nContent-Disposition: form-data; name=\"a\""},
        {"no delimiter at all", "a=x"},
        {"another boundary", "--b1\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--b1--\r\n"},
        {"a part without a name", "--b0\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b0--\r\n"},
        {"not form data", "--b0\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--b0--\r\n"},
        {"an open quote", "--b0\r\nContent-Disposition: form-data; name=\"a\r\n\r\nx\r\n--b0--\r\n"},
        {"a header line without a colon", "--b0\r\nContent-Disposition: form-data; name=\"a\"\r\nstray\r\n\r\nx\r\n--b0--\r\n"},
        {"text after a delimiter", part + "--b0junk\r\n" + part + "--b0--\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MultipartForm::parse(c.body, "b0")) << c.what;
    // The counterpart to the first case: the same part is accepted once "--b0--" follows, even
    // with no line break after it.
    EXPECT_TRUE(MultipartForm::parse(part + "--b0--", "b0"));
}

TEST(MultipartForm, TakesTheBoundaryOfAFormContentTypeOnly)
{
    EXPECT_EQ(MultipartForm::boundary("multipart/form-data; boundary=abc"), "abc");
    // Quotes keep the blank and the semicolon inside the value; splitting at each semicolon would
    // yield "a b.
    EXPECT_EQ(MultipartForm::boundary("Multipart/Form-Data; charset=utf-8; BOUNDARY=\"a b;c\""), "a b;c");
    EXPECT_FALSE(MultipartForm::boundary("multipart/form-data"));
    EXPECT_FALSE(MultipartForm::boundary("multipart/form-data; boundary="));
    EXPECT_FALSE(MultipartForm::boundary("multipart/form-data; boundary=\"abc"));
    EXPECT_FALSE(MultipartForm::boundary("text/plain; boundary=abc"));
}

// The type a client sends under the backend's own header name never reaches the reader.
TEST(MultipartForm, SetsAsideOnlyTheRequestsOwnFormType)
{
    httplib::Request form;
    form.headers.emplace("X-Velnor-Form-Type", "multipart/form-data; boundary=forged");
    form.headers.emplace("Content-Type", "multipart/form-data; boundary=b0");
    MultipartForm::setAside(form);
    EXPECT_EQ(MultipartForm::setAsideType(form), "multipart/form-data; boundary=b0");
    // httplib goes by Content-Type to tell a multipart body, so the header must be gone after the
    // move.
    EXPECT_FALSE(form.has_header("Content-Type"));

    httplib::Request plain;
    plain.headers.emplace("X-Velnor-Form-Type", "multipart/form-data; boundary=forged");
    plain.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
    MultipartForm::setAside(plain);
    // A request of another type loses the forged header and gets nothing in its place, while its
    // own Content-Type stays.
    EXPECT_FALSE(MultipartForm::setAsideType(plain));
    EXPECT_EQ(plain.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
}

}
