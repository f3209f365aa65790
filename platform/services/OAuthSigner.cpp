/*
 * Turns a request's method, address and parameters into a signed OAuth Authorization header, using
 * libcrypto functions looked up at run time. authorizationHeader() drives the work: it gathers
 * protocol, query and body parameters, baseString() puts them into one canonical text, and
 * signature() runs a keyed HMAC-SHA1 over that text. Parameters travel decoded between these steps
 * and are percent-encoded only when text is built, so callers pass raw values. Without a usable
 * libcrypto, signature() and nonce() return empty strings.
 */
#include "platform/services/OAuthSigner.h"

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

#include "common/Hex.h"
#include "common/PercentEncoding.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

namespace hex = velnor::common::hex;

namespace platform {

namespace {

// libcrypto is opened when the first request is signed: a start of the app that signs
// nothing does not map it.
struct CryptoApi {
    static constexpr std::array<const char*, 2> names { "libcrypto.so.3", "libcrypto.so" };
    static constexpr const char* missing = "libcrypto is not installed (the libssl3 package signs Weibo requests)";
    explicit CryptoApi(SharedLibrary& library)
    {
        library.resolve(encodeBlock, "EVP_EncodeBlock");
        library.resolve(sha1, "EVP_sha1");
        library.resolve(hmac, "HMAC");
        library.resolve(randomBytes, "RAND_bytes");
    }

    // decltype takes only the types from the OpenSSL headers, so these pointers create no
    // link-time need for libcrypto.
    decltype(&::EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&::EVP_sha1) sha1 = nullptr;
    decltype(&::HMAC) hmac = nullptr;
    decltype(&::RAND_bytes) randomBytes = nullptr;
};

// The functions, or null (logged) when libcrypto cannot be used: nothing is signed then.
const CryptoApi* crypto()
{
    const CryptoApi* api = LibraryFunctions<CryptoApi>::get();
    if (!api)
        Log::error("OAuth: " + LibraryFunctions<CryptoApi>::unavailable());
    return api;
}

std::string lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string base64(const CryptoApi& api, const unsigned char* bytes, std::size_t size)
{
    // Every 3 bytes, rounded up, become 4 characters: a 20-byte digest gives 4 * (22 / 3) = 28.
    // EVP_EncodeBlock also writes a terminating NUL, which lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = api.encodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(std::max(written, 0)));
    return out;
}

}

std::string OAuthSigner::percentEncode(std::string_view text)
{
    return velnor::common::percent::encode(text);
}

std::string OAuthSigner::formDecode(std::string_view text)
{
    return velnor::common::percent::decode(text, true);
}

OAuthParameters OAuthSigner::parseForm(std::string_view text)
{
    OAuthParameters pairs;
    std::size_t start = 0;
    // The `<=` lets start reach text.size(), where substr() is still valid and gives an empty pair
    // that is skipped. The last step sets start to size + 1 and ends the loop, so empty text or a
    // trailing "&" adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Splitting comes before decoding, so an encoded "&" or "=" stays part of its value.
            // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                pairs.emplace_back(formDecode(pair), "");
            else
                pairs.emplace_back(formDecode(pair.substr(0, equals)), formDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

std::string OAuthSigner::formEncode(const OAuthParameters& pairs)
{
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

std::string OAuthSigner::baseAddress(const std::string& url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return url;
    const std::string scheme = lower(url.substr(0, schemeEnd));
    const std::size_t authorityStart = schemeEnd + 3;
    // The authority ends at the first "/", "?" or "#", so an address with a query but no path
    // still gets "/" as its path below.
    std::size_t pathStart = url.find_first_of("/?#", authorityStart);
    if (pathStart == std::string::npos)
        pathStart = url.size();
    std::string authority = lower(url.substr(authorityStart, pathStart - authorityStart));
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443") || port.empty())
            authority.resize(colon);
    }
    std::string path;
    if (pathStart < url.size() && url[pathStart] == '/') {
        const std::size_t pathEnd = url.find_first_of("?#", pathStart);
        path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    }
    if (path.empty())
        path = "/";
    return scheme + "://" + authority + path;
}

OAuthParameters OAuthSigner::queryParameters(const std::string& url)
{
    const std::size_t question = url.find('?');
    if (question == std::string::npos)
        return {};
    const std::size_t hash = url.find('#', question);
    return parseForm(std::string_view(url).substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1));
}

std::string OAuthSigner::baseString(const std::string& method, const std::string& url, const OAuthParameters& parameters)
{
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        encoded.emplace_back(percentEncode(name), percentEncode(value));
    // Sorting must follow encoding, because the order is defined on the encoded bytes. Comparing
    // whole pairs also orders repeated names by value: a=2 and a=1 become "a=1&a=2".
    std::sort(encoded.begin(), encoded.end());
    std::string normalised;
    for (const auto& [name, value] : encoded) {
        if (!normalised.empty())
            normalised += '&';
        normalised += name + "=" + value;
    }
    std::string upperMethod = method;
    std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The normalised parameters are encoded a second time, so their own "&" and "=" cannot be
    // taken for the separators between the three parts. A space in a value is "%20" after the
    // first pass and "%2520" here.
    return upperMethod + "&" + percentEncode(baseAddress(url)) + "&" + percentEncode(normalised);
}

std::string OAuthSigner::signature(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret)
{
    // The "&" stays even when the token secret is empty, as in the request-token step.
    const std::string key = percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    const CryptoApi* api = crypto();
    // HMAC returns null on failure and otherwise sets length to the bytes written, 20 for SHA-1.
    // The buffer is sized for the largest digest.
    if (!api
        || !api->hmac(api->sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
            baseString.size(), digest.data(), &length))
        return {};
    return base64(*api, digest.data(), length);
}

std::string OAuthSigner::authorizationHeader(const std::string& method, const std::string& url, const Credentials& credentials,
    const OAuthParameters& extraOAuth, const OAuthParameters& bodyParameters, const std::string& nonce, const std::string& timestamp)
{
    OAuthParameters oauth {
        { "oauth_consumer_key", credentials.consumerKey },
        { "oauth_nonce", nonce },
        { "oauth_signature_method", "HMAC-SHA1" },
        { "oauth_timestamp", timestamp },
        { "oauth_version", "1.0" },
    };
    if (!credentials.token.empty())
        oauth.emplace_back("oauth_token", credentials.token);
    oauth.insert(oauth.end(), extraOAuth.begin(), extraOAuth.end());

    // The copy is taken before oauth_signature is added, since a signature cannot cover itself.
    // Query and body parameters join only this copy: they are signed but do not appear in the
    // header.
    OAuthParameters signedParameters = oauth;
    const OAuthParameters query = queryParameters(url);
    signedParameters.insert(signedParameters.end(), query.begin(), query.end());
    signedParameters.insert(signedParameters.end(), bodyParameters.begin(), bodyParameters.end());
    oauth.emplace_back("oauth_signature", signature(baseString(method, url, signedParameters), credentials.consumerSecret, credentials.tokenSecret));

    std::string header = "OAuth ";
    for (std::size_t i = 0; i < oauth.size(); ++i) {
        if (i > 0)
            header += ", ";
        // Base64 can contain "+", "/" and "=", so the signature needs encoding here like the other
        // values.
        header += percentEncode(oauth[i].first) + "=\"" + percentEncode(oauth[i].second) + "\"";
    }
    return header;
}

std::string OAuthSigner::nonce()
{
    std::array<unsigned char, 16> bytes {};
    const CryptoApi* api = crypto();
    // RAND_bytes returns 1 only on success; otherwise the result is empty instead of a nonce made
    // from the zeroed buffer.
    if (!api || api->randomBytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return {};
    return hex::encoded(bytes, hex::Case::Lower);
}

std::string OAuthSigner::timestamp()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}
