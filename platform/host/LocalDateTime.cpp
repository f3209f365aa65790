#include "platform/host/LocalDateTime.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"

#include <charconv>
#include <string>

namespace platform::host {

namespace {

// Reads exactly `digits` decimal digits at `pos` and moves past them.
bool readField(std::string_view text, std::size_t& pos, std::size_t digits, int& value)
{
    if (pos + digits > text.size())
        return false;
    for (std::size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    std::from_chars(text.data() + pos, text.data() + pos + digits, value);
    pos += digits;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool readDay(std::string_view text, std::size_t& pos, Fields& f)
{
    return readField(text, pos, 4, f.year) && expect(text, pos, '-') && readField(text, pos, 2, f.month)
        && expect(text, pos, '-') && readField(text, pos, 2, f.day);
}

bool readTime(std::string_view text, std::size_t& pos, Fields& f)
{
    if (!readField(text, pos, 2, f.hour) || !expect(text, pos, ':') || !readField(text, pos, 2, f.minute))
        return false;
    if (pos < text.size() && text[pos] == ':')
        return expect(text, pos, ':') && readField(text, pos, 2, f.second);
    return true;
}

std::optional<double> toEpoch(const Fields& f)
{
    if (!calendar::isValid({ f.year, f.month, f.day, f.hour, f.minute }) || f.second > 59)
        return std::nullopt;
    return Clock::fromLocal(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

}

std::optional<double> LocalDateTime::parse(std::string_view text)
{
    Fields f;
    std::size_t pos = 0;
    if (!readDay(text, pos, f))
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ')
            return std::nullopt;
        ++pos;
        if (!readTime(text, pos, f))
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    return toEpoch(f);
}

std::optional<double> LocalDateTime::parse(std::string_view day, std::string_view timeOfDay)
{
    if (timeOfDay.empty())
        return parse(day);
    return parse(std::string(day) + "T" + std::string(timeOfDay));
}

}
