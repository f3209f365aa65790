#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The login answer (userinfo.action) read as text rather than as a document: line breaks and
// tabs removed, double spaces halved, then split at every double quote. For an XML
// declaration with two attributes followed by the root element, piece 5 is the root's first
// attribute (the code) and piece 7 its second (the account type).
class LoginAnswer {
public:
    // No body, or a body that is not UTF-8, reads as empty text (code 0).
    static LoginAnswer read(const std::optional<std::vector<std::uint8_t>>& body);
    static LoginAnswer read(std::string_view text);

    // Piece 5 read as an integer; 0 with fewer than 6 pieces. 1 means the e-mail and password
    // were accepted.
    int code() const { return m_code; }
    const std::vector<std::string>& pieces() const { return m_pieces; }
    // Piece 7, when the code is 1 and there are at least 8 pieces.
    std::optional<std::string> accountType() const;

private:
    int m_code = 0;
    std::vector<std::string> m_pieces;
};
