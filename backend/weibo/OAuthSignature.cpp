/*
 * Builds and reads the texts of an OAuth 1.0a signature. A caller takes the header apart with
 * parseHeader(), hands the decoded pairs without the signature to baseString(), and gives the
 * result to sign() with the two secrets. No state is kept between calls. Values travel decoded and
 * are encoded only here, so a pair encoded beforehand would be encoded once too often.
 */
#include "backend/weibo/OAuthSignature.h"

#include "backend/server/Base64.h"
#include "backend/server/HeaderText.h"
#include "common/PercentEncoding.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

namespace velnor::backend {

std::string OAuthSignature::encode(std::string_view text)
{
    return common::percent::encode(text);
}

std::string OAuthSignature::decode(std::string_view text)
{
    return common::percent::decode(text);
}

std::string OAuthSignature::baseString(const std::string& method, const std::string& url, OAuthParameters parameters)
{
    for (auto& [name, value] : parameters) {
        name = encode(name);
        value = encode(value);
    }
    // Sorted after encoding, because the order is that of the encoded bytes; equal names go by
    // value. The pairs b=1 and a="x y" give a=x%20y&b=1, which the last line encodes again to
    // a%3Dx%2520y%26b%3D1.
    std::sort(parameters.begin(), parameters.end());
    std::string joined;
    for (const auto& [name, value] : parameters) {
        if (!joined.empty())
            joined += '&';
        joined += name + "=" + value;
    }
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper + "&" + encode(url) + "&" + encode(joined);
}

std::string OAuthSignature::sign(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret)
{
    // The & stays when there is no token secret yet: the key is then the encoded consumer secret
    // with & at its end.
    std::string key = encode(consumerSecret) + "&" + encode(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
        baseString.size(), digest, &length);
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::map<std::string, std::string> OAuthSignature::parseHeader(const std::string& header)
{
    std::map<std::string, std::string> out;
    std::string_view text(header);
    if (!HeaderText::startsWithName(text, "OAuth "))
        return out;
    text.remove_prefix(6);
    while (!text.empty()) {
        while (!text.empty() && (text.front() == ' ' || text.front() == ',' || text.front() == '\t'))
            text.remove_prefix(1);
        auto equals = text.find('=');
        if (equals == std::string_view::npos)
            break;
        std::string name(text.substr(0, equals));
        text.remove_prefix(equals + 1);
        std::string value;
        if (!text.empty() && text.front() == '"') {
            auto close = text.find('"', 1);
            // An unclosed quote voids the whole header, while a rest without an equals sign just
            // ends the loop and keeps the pairs already read.
            if (close == std::string_view::npos)
                return {};
            value = std::string(text.substr(1, close - 1));
            text.remove_prefix(close + 1);
        } else {
            auto comma = text.find(',');
            value = std::string(text.substr(0, comma));
            text.remove_prefix(comma == std::string_view::npos ? text.size() : comma);
        }
        out[decode(name)] = decode(value);
    }
    return out;
}

}
