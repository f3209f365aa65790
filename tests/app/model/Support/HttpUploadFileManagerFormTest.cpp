/*
 * Pins the exact bytes of the multipart bodies, and the exact text of the addresses and query
 * strings, that HttpUploadFileManager builds, without sending anything. The form tests share a
 * fixture that asks for the boundary once and splice it into a literal expected body, so one
 * changed quote or line break fails the comparison. The address tests work on plain strings and
 * need no fixture.
 */
#include "app/model/Support/HttpUploadFileManager.h"

#include "platform/graphics/Image.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Copies by iterator range, so NUL bytes inside a body survive into the string and take part in
// the comparison.
std::string str(const platform::HttpBody& body)
{
    return std::string(body.begin(), body.end());
}

class HttpUploadFileManagerForm : public ::testing::Test {
protected:
    // Declared before B, so the temporary home already exists when the boundary is generated.
    velnor::test::TempHome home;
    std::string B = HttpUploadFileManager::generateBoundaryString();
};

}

TEST_F(HttpUploadFileManagerForm, BoundaryIsTheDeviceIdentifierWithoutLineBreaks)
{
    EXPECT_FALSE(B.empty());
    EXPECT_EQ(B.find_first_of("\r\n"), std::string::npos);
    // The request header and the body each name the boundary, so a second call has to give the
    // same text.
    EXPECT_EQ(HttpUploadFileManager::generateBoundaryString(), B);
}

TEST_F(HttpUploadFileManagerForm, TextPartsAndTheEmptyMapAreExact)
{
    // Without parameters only the closing delimiter is left, with no opening one before it.
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({})), "--" + B + "--\r\n");
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"a", "1"}})),
        "--" + B + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + B + "--\r\n");
    // Values go in raw: the ampersand and the value's own line break stay, and a second line break
    // follows that belongs to the next delimiter. An empty value still gets its part.
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"Content", "宝宝 & 妈妈\r\n"}, {"Date", ""}})),
        "--" + B + "\r\nContent-Disposition: form-data; name=\"Content\"\r\n\r\n宝宝 & 妈妈\r\n\r\n"
        "--" + B + "\r\nContent-Disposition: form-data; name=\"Date\"\r\n\r\n\r\n"
        "--" + B + "--\r\n");
}

TEST_F(HttpUploadFileManagerForm, FilePartCarriesTheLastPathComponentAndTheBytes)
{
    auto path = home.documents() / "babyPic.jpg";
    std::filesystem::create_directories(path.parent_path());
    // The explicit length keeps the NUL byte; without it the string would end after the first two
    // bytes.
    std::string bytes("\xFF\xD8\0\r\n--x\xFF", 8);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the form reads the file.
    std::ofstream(path, std::ios::binary) << bytes;

    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"pic", HttpParameter::file(path)}})),
        "--" + B + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"babyPic.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" + B + "--\r\n");

    // A file that is gone still gives its headers, without bytes.
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"pic", HttpParameter::file(home.path() / "gone.jpg")}})),
        "--" + B + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"gone.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n\r\n--" + B + "--\r\n");
}

TEST_F(HttpUploadFileManagerForm, ImagePartIsNamedAfterTheParameterAndSentAsBestJpeg)
{
    auto image = platform::Image::create(8, 6);
    ASSERT_TRUE(image);
    auto jpeg = image->encodeJPEG(1.0);
    // Stops the test before the two index reads below could run past a short result.
    ASSERT_GT(jpeg.size(), 2u);
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8);

    std::string head = "--" + B + "\r\nContent-Disposition: form-data; name=\"babypic\"; filename=\"babypic\"\r\n"
                                  "Content-Type: application/octet-stream\r\n\r\n";
    std::string tail = "\r\n--" + B + "--\r\n";
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"babypic", image}})), head + str(jpeg) + tail);
    // The typed null pointer still makes an image parameter, which gives the headers and no bytes,
    // as a missing file does.
    EXPECT_EQ(str(HttpUploadFileManager::generateFormData({{"babypic", std::shared_ptr<platform::Image>()}})), head + tail);
}

TEST(HttpUploadFileManagerAddress, SmartURLForString)
{
    struct Case {
        const char* text;
        std::optional<std::string> address;
    } cases[] = {
        {"host/x.php", "http://host/x.php"},
        {"  \thttp://host/x.php \n", "http://host/x.php"},
        {"HTTPS://host/x", "HTTPS://host/x"},
        {"ftp://host/x", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript://x", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"http://host/宝宝 日志.php", "http://host/%E5%AE%9D%E5%AE%9D%20%E6%97%A5%E5%BF%97.php"},
        {"http://host/a%20b", "http://host/a%20b"},
        {"http://host/100%", "http://host/100%25"},
        {"http://host/a\"<b>", "http://host/a%22%3Cb%3E"},
        {"http://host/m/userinfo.action?email=a%40b.cn&password=p%26q#top", "http://host/m/userinfo.action?email=a%40b.cn&password=p%26q#top"},
        {"http://user@host:8080/a;b?c=d+e&f=[1]", "http://user@host:8080/a;b?c=d+e&f=[1]"},
    };
    for (auto& c : cases)
        EXPECT_EQ(HttpUploadFileManager::smartURLForString(c.text), c.address) << "'" << c.text << "'";
}

TEST(HttpUploadFileManagerAddress, QueryValuesAreEncodedWholeWithUpperCaseHex)
{
    EXPECT_EQ(HttpUploadFileManager::percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(HttpUploadFileManager::percentEncode("a b&c=d+e#f/g?%"), "a%20b%26c%3Dd%2Be%23f%2Fg%3F%25");
    // Each UTF-8 byte is escaped on its own, so this one character gives three escapes.
    EXPECT_EQ(HttpUploadFileManager::percentEncode("宝"), "%E5%AE%9D");
    // The ampersand inside the password becomes %26, which leaves the joining one as the only
    // separator.
    EXPECT_EQ(HttpUploadFileManager::buildQuery({{"email", "a@b.cn"}, {"password", "x&y=z"}}), "email=a%40b.cn&password=x%26y%3Dz");
    EXPECT_EQ(HttpUploadFileManager::buildQuery({}), "");
}
