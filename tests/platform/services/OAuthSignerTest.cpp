/*
 * Checks OAuth 1.0 request signing step by step, from percent encoding through the base string and
 * HMAC-SHA1 signature to the Authorization header, and the form pairs and nonces around it.
 * Parameters read from the query are joined with body and protocol pairs in one list, which
 * baseString takes together with the address; signature then takes that string and the two
 * secrets. Fixed nonces and timestamps keep the expected texts the same on each run.
 */
#include "platform/services/OAuthSigner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::OAuthParameters;
using platform::OAuthSigner;

TEST(OAuthSigner, PercentEncodingIsRfc3986OnUtf8)
{
    // A percent sign in the input is plain data and is encoded again, so "=%3D" becomes
    // "%3D%253D". A space becomes %20, not a plus, and a Chinese character gives one upper-case
    // escape for each of its three UTF-8 bytes.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        { "abcXYZ019-._~", "abcXYZ019-._~" },
        { "a b", "a%20b" },
        { "=%3D", "%3D%253D" },
        { "+&/:?@", "%2B%26%2F%3A%3F%40" },
        { "宝宝", "%E5%AE%9D%E5%AE%9D" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OAuthSigner::percentEncode(c.text), c.encoded) << c.text;
}

// The signature base string of RFC 5849, section 3.4.1.1: query and form-encoded body
// parameters, repeated names and empty values, encoded twice.
TEST(OAuthSigner, TheBaseStringOfTheRfcExample)
{
    const std::string url = "http://EXAMPLE.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b";
    OAuthParameters parameters = OAuthSigner::queryParameters(url);
    const OAuthParameters body = OAuthSigner::parseForm("c2&a3=2+q");
    // The order of appending does not matter, because baseString sorts by name and then by value:
    // a3 comes out as "2 q" before "a", although the query supplied "a" first.
    parameters.insert(parameters.end(), body.begin(), body.end());
    parameters.insert(parameters.end(), {
        { "oauth_consumer_key", "9djdj82h48djs9d2" },
        { "oauth_token", "kkg2d1bg8f75shh5" },
        { "oauth_signature_method", "HMAC-SHA1" },
        { "oauth_timestamp", "137131201" },
        { "oauth_nonce", "7d8f3e4a" },
    });
    // The query's b5=%3D%253D is read as "=%3D", encoded to %3D%253D as a value and once more
    // within the joined string, which gives %253D%25253D. The method is upper-cased, and port 80
    // drops out of the address.
    EXPECT_EQ(OAuthSigner::baseString("post", url, parameters),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
        "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
        "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

TEST(OAuthSigner, BaseAddressesKeepAPortThatIsNotTheDefault)
{
    EXPECT_EQ(OAuthSigner::baseAddress("HTTP://Example.com:8080/weibo/oauth/request_token?x=1"), "http://example.com:8080/weibo/oauth/request_token");
    // 443 is the default for https and is removed, and an address without a path gets a slash.
    // Port 8080 above is kept because http does not imply it.
    EXPECT_EQ(OAuthSigner::baseAddress("https://example.com:443"), "https://example.com/");
    EXPECT_EQ(OAuthSigner::baseAddress("http://127.0.0.1:41234/weibo/statuses/upload.json"), "http://127.0.0.1:41234/weibo/statuses/upload.json");
}

// The resource request of RFC 5849, section 1.2, signed with HMAC-SHA1.
TEST(OAuthSigner, TheAuthorizationHeaderOfTheRfcPhotoRequest)
{
    const OAuthSigner::Credentials credentials { "dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp", "pfsferu6ol9j7j98" };
    const std::string url = "http://photos.example.net/photos?file=vacation.jpg&size=original";
    OAuthParameters parameters = OAuthSigner::queryParameters(url);
    parameters.insert(parameters.end(), {
        { "oauth_consumer_key", credentials.consumerKey },
        { "oauth_token", credentials.token },
        { "oauth_signature_method", "HMAC-SHA1" },
        { "oauth_timestamp", "137131202" },
        { "oauth_nonce", "chapoH" },
    });
    const std::string base = OAuthSigner::baseString("GET", url, parameters);
    // The signature is Base64 text that is not yet percent-encoded: its slash and equals sign are
    // still plain.
    EXPECT_EQ(OAuthSigner::signature(base, credentials.consumerSecret, credentials.tokenSecret), "MdnDzJ1jTUFmFwW/IAHpM5tji7G=");

    // The header carries the same parameters, encoded and quoted, with the signature.
    const std::string header = OAuthSigner::authorizationHeader("GET", url, credentials, {}, {}, "chapoH", "137131202");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(header.rfind("OAuth ", 0), 0u);
    EXPECT_NE(header.find("oauth_token=\"nnpp935s01sl7vtp\""), std::string::npos);
    EXPECT_NE(header.find("oauth_nonce=\"chapoH\""), std::string::npos);
    EXPECT_NE(header.find("oauth_signature=\""), std::string::npos);
    EXPECT_EQ(header.find("file="), std::string::npos) << "query parameters stay in the address";
}

TEST(OAuthSigner, AccessTokenAnswersParseAsFormPairs)
{
    // In form text a plus means a space and %2B means a real plus, hence "c+d" for the secret but
    // a space in the screen name.
    EXPECT_EQ(OAuthSigner::parseForm("oauth_token=ab&oauth_token_secret=c%2Bd&user_id=7&screen_name=%E5%B0%8F+%E7%BA%A2"),
        (OAuthParameters { { "oauth_token", "ab" }, { "oauth_token_secret", "c+d" }, { "user_id", "7" }, { "screen_name", "小 红" } }));
    // Empty text gives no pairs, not one pair with an empty name.
    EXPECT_EQ(OAuthSigner::parseForm(""), OAuthParameters {});
    // Writing does not mirror reading: formEncode turns a space into %20, while parseForm also
    // takes a plus.
    EXPECT_EQ(OAuthSigner::formEncode({ { "status", "宝宝 出生" }, { "source", "1" } }), "status=%E5%AE%9D%E5%AE%9D%20%E5%87%BA%E7%94%9F&source=1");
}

TEST(OAuthSigner, NoncesAreFreshAndTimestampsComeFromTheWallClock)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string nonce = OAuthSigner::nonce();
        EXPECT_EQ(nonce.size(), 32u);
        // insert reports false for a value already present, so a repeat among the 50 nonces fails
        // here.
        EXPECT_TRUE(seen.insert(nonce).second);
    }
    const long long now = std::stoll(OAuthSigner::timestamp());
    EXPECT_GT(now, 1700000000LL);
}

}
