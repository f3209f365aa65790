#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor::backend {

using OAuthParameters = std::vector<std::pair<std::string, std::string>>;

// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849).
class OAuthSignature {
public:
    // RFC 3986 percent-encoding: everything but letters, digits and -._~ as %XX.
    static std::string encode(std::string_view text);
    static std::string decode(std::string_view text);
    // The signature base string: method, base address and the sorted, encoded parameters.
    static std::string baseString(const std::string& method, const std::string& url, OAuthParameters parameters);
    // base64 of HMAC-SHA1 keyed with the encoded consumer secret and token secret.
    static std::string sign(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret);
    // The pairs of an Authorization header "OAuth k="v", ...", values decoded; empty when the
    // header is not of that form.
    static std::map<std::string, std::string> parseHeader(const std::string& header);
};

}
