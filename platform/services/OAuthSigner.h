#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using OAuthParameters = std::vector<std::pair<std::string, std::string>>;

// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849): the signature base string, the
// signature and the Authorization header. Pure functions but nonce() and timestamp(): the
// nonce comes from the system's cryptographic random source, the timestamp from the wall
// clock (never a test's virtual clock, which servers would refuse).
//
// What is signed: the oauth_* parameters, the query of the address and the parameters of a
// form-encoded body. A multipart body is not signed (pass no body parameters for it).
class OAuthSigner {
public:
    struct Credentials {
        std::string consumerKey;
        std::string consumerSecret;
        // Empty for the request-token step.
        std::string token;
        std::string tokenSecret;
    };

    OAuthSigner() = delete;

    // RFC 3986 percent-encoding of the UTF-8 bytes: everything but A-Z a-z 0-9 - . _ ~ as %XX
    // with upper-case hex (a space is "%20", never "+").
    static std::string percentEncode(std::string_view text);
    // The inverse for form-encoded text ("+" reads as a space); a malformed escape stays as it is.
    static std::string formDecode(std::string_view text);
    // "a=1&b=2" as decoded pairs, in order.
    static OAuthParameters parseForm(std::string_view text);
    // "a=1&b=2" with both sides percent-encoded.
    static std::string formEncode(const OAuthParameters& pairs);

    // The base address: lower-case scheme and host, the port unless it is the scheme's
    // default, the path ("/" when none); no query or fragment.
    static std::string baseAddress(const std::string& url);
    // The decoded parameters of the address's query.
    static OAuthParameters queryParameters(const std::string& url);
    // METHOD & encoded base address & encoded normalised parameters (each name and value
    // encoded, sorted by name then value, joined with "=" and "&").
    static std::string baseString(const std::string& method, const std::string& url, const OAuthParameters& parameters);
    // base64 of HMAC-SHA1 keyed with encoded consumer secret "&" encoded token secret.
    static std::string signature(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret);

    // The Authorization header value ("OAuth oauth_consumer_key=\"...\", ...") for a request:
    // the protocol parameters (plus `extraOAuth` such as oauth_callback or oauth_verifier),
    // signed together with the query and `bodyParameters`.
    static std::string authorizationHeader(const std::string& method, const std::string& url, const Credentials& credentials,
        const OAuthParameters& extraOAuth, const OAuthParameters& bodyParameters, const std::string& nonce, const std::string& timestamp);

    // 32 hex digits from the cryptographic random source.
    static std::string nonce();
    // Seconds since the epoch by the wall clock.
    static std::string timestamp();
};

}
