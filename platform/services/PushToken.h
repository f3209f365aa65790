#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The device token of the push service: 32 random bytes made once per sandbox and kept in
// Library/PushToken (64 lower-case hex digits). printed() is the form the platform hands to
// the app: "<" eight groups of eight hex digits separated by spaces ">".
class PushToken {
public:
    static constexpr std::size_t byteCount = 32;
    using Bytes = std::array<std::uint8_t, byteCount>;

    explicit PushToken(const Bytes& bytes) : m_bytes(bytes) {}

    // The token of the current sandbox, made and stored on first use. A damaged file is
    // replaced by a new token.
    static PushToken forSandbox();
    // 64 hex digits, or the printed form; none for anything else.
    static std::optional<PushToken> parse(std::string_view text);

    const Bytes& bytes() const { return m_bytes; }
    std::string hex() const;
    std::string printed() const;

    bool operator==(const PushToken&) const = default;

private:
    Bytes m_bytes;
};

}
