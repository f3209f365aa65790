/*
 * Converts between XML property lists and a tree of typed values in memory. Reading takes a file
 * or bytes through libxml2 into a node tree, which readValue walks recursively; one malformed part
 * makes the whole result none. Writing goes the other way: serializeValue appends the tree's text
 * depth first, and write stores the finished text in a temporary file that is renamed over the
 * target. The two directions share the text forms of dates, base64 data and numbers, so a change
 * to one side's helper needs the matching change on the other.
 */
#include "platform/base/PropertyList.h"

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/base/XmlLibrary.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const PropertyList::Array& emptyArray()
{
    // Static, so that array() can hand out a reference even when the value holds no array.
    static const PropertyList::Array empty;
    return empty;
}

const PropertyList::Dictionary& emptyDictionary()
{
    static const PropertyList::Dictionary empty;
    return empty;
}

// --- Base64 for <data> ---

constexpr const char* base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make a 24-bit number that is cut into four 6-bit indexes. A lone byte 0x4D gives v =
// 0x4D0000, indexes 19 and 16, and so "TQ==".
std::string base64Encode(const PropertyList::Data& data)
{
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 rather than size() - 2, which would wrap around for fewer than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift : { 18, 12, 6, 0 })
            out += base64Alphabet[(v >> shift) & 63];
    }
    if (std::size_t rest = data.size() - i) {
        unsigned v = data[i] << 16;
        if (rest == 2)
            v |= data[i + 1] << 8;
        out += base64Alphabet[(v >> 18) & 63];
        out += base64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? base64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gathers six bits per character and emits a byte once eight are there. "TQ==" gives 19 and 16, so
// the buffer is 1232 with 12 bits; shifting out the lower 4 leaves 77, and those 4 are dropped.
std::optional<PropertyList::Data> base64Decode(std::string_view text)
{
    PropertyList::Data out;
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // strchr also finds the terminating NUL, so a zero byte in the input needs the test of *at
        // to be refused. Alphabet characters after a '=' are refused too.
        const char* at = std::strchr(base64Alphabet, c);
        if (!at || !*at || padding)
            return std::nullopt;
        // Old bits may run off the top of the buffer: at most the lowest 12 are still waiting to
        // be emitted.
        buffer = (buffer << 6) | static_cast<unsigned>(at - base64Alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// --- Dates as ISO 8601 UTC text ---

std::string formatDate(PropertyList::Date date)
{
    // Rounds down, not toward zero, so times before 1970 land in the right second: -0.5 becomes
    // -1, which is 1969-12-31T23:59:59Z.
    std::time_t t = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm tm {};
    // gmtime_r fails when the year does not fit its int field; the epoch then stands in.
    if (!gmtime_r(&t, &tm))
        return "1970-01-01T00:00:00Z";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
        tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<PropertyList::Date> parseDate(const std::string& text)
{
    int year, month, day, hour, minute, second;
    char zone = 0;
    int consumed = 0;
    // %n stores the count of characters read and does not add to the result, hence 7 and not 8.
    // Comparing that count with the size refuses trailing text. With fewer than seven matches the
    // test stops before it looks at the zone.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &year, &month, &day, &hour, &minute, &second, &zone, &consumed) != 7
        || zone != 'Z' || static_cast<std::size_t>(consumed) != text.size())
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it over, so 23:59:60 becomes
    // 00:00:00 of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm takes the fields as UTC, the counterpart of gmtime_r in formatDate; mktime would
    // shift the date by the local time zone.
    return PropertyList::Date { static_cast<double>(timegm(&tm)) };
}

// --- Writing ---

// Whether XML 1.0 can carry the text: valid UTF-8 and no control character but tab, LF, CR.
bool xmlCanCarry(std::string_view s)
{
    if (!text::isValidUtf8(s))
        return false;
    // The unsigned type matters: where char is signed, the bytes of a multi-byte UTF-8 character
    // would be negative and count as control characters.
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// Looks at input characters only, so the ampersands it adds are not escaped again.
void appendEscaped(std::string& out, std::string_view s)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A CR would come back as LF after the parser's line-end handling.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

std::string formatReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// Appends `value` indented by `depth` tabs and calls itself for nested values. On false, `out` is
// left with a partial document that the caller must throw away.
bool serializeValue(const PropertyList& value, std::string& out, int depth)
{
    std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent;
    switch (value.type()) {
    case PropertyList::Type::String: {
        std::string s = value.stringValue();
        if (!xmlCanCarry(s))
            return false;
        out += "<string>";
        appendEscaped(out, s);
        out += "</string>\n";
        return true;
    }
    case PropertyList::Type::Integer:
        out += "<integer>" + std::to_string(value.integerValue()) + "</integer>\n";
        return true;
    case PropertyList::Type::Real:
        out += "<real>" + formatReal(value.realValue()) + "</real>\n";
        return true;
    case PropertyList::Type::Boolean:
        out += value.boolValue() ? "<true/>\n" : "<false/>\n";
        return true;
    case PropertyList::Type::Date:
        // The dereference relies on this case being reached only when the value holds a Date.
        out += "<date>" + formatDate(*value.dateValue()) + "</date>\n";
        return true;
    case PropertyList::Type::Data:
        out += "<data>" + base64Encode(value.dataValue()) + "</data>\n";
        return true;
    case PropertyList::Type::Array:
        if (value.array().empty()) {
            out += "<array/>\n";
            return true;
        }
        out += "<array>\n";
        for (const auto& item : value.array())
            if (!serializeValue(item, out, depth + 1))
                return false;
        out += indent + "</array>\n";
        return true;
    case PropertyList::Type::Dictionary:
        if (value.dictionary().empty()) {
            out += "<dict/>\n";
            return true;
        }
        out += "<dict>\n";
        // The map iterates in key order, so equal dictionaries give the same text whatever order
        // their entries were set in.
        for (const auto& [key, item] : value.dictionary()) {
            if (!xmlCanCarry(key))
                return false;
            out += indent + "\t<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            if (!serializeValue(item, out, depth + 1))
                return false;
        }
        out += indent + "</dict>\n";
        return true;
    }
    return false;
}

// --- Reading ---

bool isElement(const xmlNode* node, const char* name)
{
    // The node type is tested first because libxml2 gives text nodes a name as well. Names must
    // match in case.
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The text of an element made only of text; none when it holds elements or entity references.
std::optional<std::string> elementText(const xmlNode* element)
{
    std::string text;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // Text on both sides of a comment is joined, and an element without children gives an
            // empty string, not none.
            if (child->content)
                text += reinterpret_cast<const char*>(child->content);
        } else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE) {
            return std::nullopt;
        }
    }
    return text;
}

// The element children of a container; none when it holds stray text or anything else.
std::optional<std::vector<const xmlNode*>> elementChildren(const xmlNode* element)
{
    std::vector<const xmlNode*> children;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(child);
        else if (child->type == XML_TEXT_NODE) {
            // Line breaks and indentation between tags arrive as text nodes, so blank text has to
            // be let through.
            if (!text::trimmed(reinterpret_cast<const char*>(child->content ? child->content : BAD_CAST "")).empty())
                return std::nullopt;
        } else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE) {
            return std::nullopt;
        }
    }
    return children;
}

// Accepts the text only when all of it is one number in range: "12abc" fails on the end pointer,
// an integer beyond 64 bits on the error code.
template<typename Number>
std::optional<Number> parseNumber(const std::string& raw)
{
    std::string s = text::trimmed(raw);
    // from_chars takes no leading plus sign, so "+5" is read as "5".
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    Number value {};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

std::optional<double> parseReal(const std::string& raw)
{
    std::string s = text::trimmed(raw);
    if (s == "+infinity" || s == "infinity" || s == "inf")
        return HUGE_VAL;
    if (s == "-infinity" || s == "-inf")
        return -HUGE_VAL;
    return parseNumber<double>(s);
}

// Builds the value for one element and, for containers, calls itself on the children. None from a
// child is passed up, so a partly read tree is never returned.
std::optional<PropertyList> readValue(const xmlNode* node, int depth)
{
    // Bounds the recursion, and with it the stack that nested input can use. parse starts at depth
    // 1, so 128 levels are read and the 129th is refused.
    if (depth > PropertyList::maximumDepth)
        return std::nullopt;
    if (isElement(node, "true") || isElement(node, "false")) {
        if (!elementChildren(node) || !elementChildren(node)->empty())
            return std::nullopt;
        return PropertyList(isElement(node, "true"));
    }
    if (isElement(node, "array")) {
        auto children = elementChildren(node);
        if (!children)
            return std::nullopt;
        PropertyList::Array items;
        for (const xmlNode* child : *children) {
            auto item = readValue(child, depth + 1);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
        }
        return PropertyList(std::move(items));
    }
    if (isElement(node, "dict")) {
        auto children = elementChildren(node);
        // Children come as key and value in turn, so an odd count means that one lacks its
        // partner.
        if (!children || children->size() % 2)
            return std::nullopt;
        PropertyList::Dictionary entries;
        for (std::size_t i = 0; i < children->size(); i += 2) {
            if (!isElement((*children)[i], "key"))
                return std::nullopt;
            auto key = elementText((*children)[i]);
            auto item = readValue((*children)[i + 1], depth + 1);
            if (!key || !item)
                return std::nullopt;
            // When a key occurs twice, the later value wins.
            entries.insert_or_assign(*key, std::move(*item));
        }
        return PropertyList(std::move(entries));
    }
    // What remains are the elements that hold plain text; one with child elements is refused here,
    // and one with an unknown name at the end.
    auto content = elementText(node);
    if (!content)
        return std::nullopt;
    if (isElement(node, "string"))
        return PropertyList(*content);
    if (isElement(node, "integer")) {
        if (auto n = parseNumber<std::int64_t>(*content))
            return PropertyList(*n);
        return std::nullopt;
    }
    if (isElement(node, "real")) {
        if (auto n = parseReal(*content))
            return PropertyList(*n);
        return std::nullopt;
    }
    if (isElement(node, "date")) {
        if (auto d = parseDate(text::trimmed(*content)))
            return PropertyList(*d);
        return std::nullopt;
    }
    if (isElement(node, "data")) {
        if (auto d = base64Decode(*content))
            return PropertyList(std::move(*d));
        return std::nullopt;
    }
    return std::nullopt;
}

// A document exists only after parse found xml() non-null, so the call needs no test of its own.
struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xml()->FreeDoc(doc); }
};

}

PropertyList::PropertyList() : m_value(Dictionary {}) {}
PropertyList::PropertyList(std::string text) : m_value(std::move(text)) {}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and std::string is not. Null becomes an empty string.
PropertyList::PropertyList(const char* text) : m_value(std::string(text ? text : "")) {}
PropertyList::PropertyList(std::int64_t number) : m_value(number) {}
PropertyList::PropertyList(double number) : m_value(number) {}
PropertyList::PropertyList(bool flag) : m_value(flag) {}
PropertyList::PropertyList(Date date) : m_value(date) {}
PropertyList::PropertyList(Data data) : m_value(std::move(data)) {}
PropertyList::PropertyList(Array array) : m_value(std::move(array)) {}
PropertyList::PropertyList(Dictionary dictionary) : m_value(std::move(dictionary)) {}

PropertyList::Type PropertyList::type() const
{
    // Works only while the enumerators of Type stand in the same order as the alternatives of
    // m_value: index 3 is bool, and Boolean is 3.
    return static_cast<Type>(m_value.index());
}

bool PropertyList::operator==(const PropertyList& other) const
{
    // The alternatives must match before the contents are compared, so integer 1 and real 1.0
    // differ although realValue reads both as 1.
    return m_value == other.m_value;
}

std::string PropertyList::stringValue(const std::string& fallback) const
{
    auto* v = std::get_if<std::string>(&m_value);
    return v ? *v : fallback;
}

std::int64_t PropertyList::integerValue(std::int64_t fallback) const
{
    auto* v = std::get_if<std::int64_t>(&m_value);
    return v ? *v : fallback;
}

double PropertyList::realValue(double fallback) const
{
    if (auto* v = std::get_if<double>(&m_value))
        return *v;
    // Integers beyond 2^53 may be rounded here.
    if (auto* v = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*v);
    return fallback;
}

bool PropertyList::boolValue(bool fallback) const
{
    auto* v = std::get_if<bool>(&m_value);
    return v ? *v : fallback;
}

std::optional<PropertyList::Date> PropertyList::dateValue() const
{
    auto* v = std::get_if<Date>(&m_value);
    return v ? std::optional<Date>(*v) : std::nullopt;
}

PropertyList::Data PropertyList::dataValue() const
{
    auto* v = std::get_if<Data>(&m_value);
    return v ? *v : Data {};
}

const PropertyList::Array& PropertyList::array() const
{
    auto* v = std::get_if<Array>(&m_value);
    return v ? *v : emptyArray();
}

const PropertyList::Dictionary& PropertyList::dictionary() const
{
    auto* v = std::get_if<Dictionary>(&m_value);
    return v ? *v : emptyDictionary();
}

PropertyList::Array& PropertyList::mutableArray()
{
    if (!std::holds_alternative<Array>(m_value))
        m_value = Array {};
    return std::get<Array>(m_value);
}

PropertyList::Dictionary& PropertyList::mutableDictionary()
{
    if (!std::holds_alternative<Dictionary>(m_value))
        m_value = Dictionary {};
    return std::get<Dictionary>(m_value);
}

const PropertyList* PropertyList::find(const std::string& key) const
{
    const auto& entries = dictionary();
    auto it = entries.find(key);
    // The pointer leads into the map: it survives the insertion of other keys, but not the removal
    // of this entry or a change of the whole value.
    return it == entries.end() ? nullptr : &it->second;
}

void PropertyList::set(const std::string& key, PropertyList value)
{
    mutableDictionary().insert_or_assign(key, std::move(value));
}

void PropertyList::remove(const std::string& key)
{
    // Does not go through mutableDictionary, which would wipe a value of another type.
    if (auto* entries = std::get_if<Dictionary>(&m_value))
        entries->erase(key);
}

std::optional<PropertyList> PropertyList::parse(std::string_view bytes)
{
    // The size limit also keeps the cast to int below in range: 64 MiB is 67108864.
    if (bytes.empty() || bytes.size() > maximumBytes)
        return std::nullopt;
    // No network, no DTD loading, no entity expansion; errors are ours to report, not libxml2's.
    if (!xml()) {
        Log::error("property list not read: " + xmlUnavailable());
        return std::nullopt;
    }
    // XML_PARSE_NOENT must stay out: despite its name it turns entity substitution on. Without it,
    // references to declared entities stay separate nodes, which elementText refuses.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // The tree is freed on every return path; readValue copies the text it needs, so the result
    // does not point into it.
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(xml()->ReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc)
        return std::nullopt;
    // A document that declares entities could expand them without bound; a property list never needs them.
    if (doc->intSubset && doc->intSubset->entities)
        return std::nullopt;
    const xmlNode* root = xml()->DocGetRootElement(doc.get());
    if (!root || !isElement(root, "plist"))
        return std::nullopt;
    auto children = elementChildren(root);
    if (!children || children->size() != 1)
        return std::nullopt;
    return readValue(children->front(), 1);
}

std::optional<PropertyList> PropertyList::read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::error_code ec;
    // Checked before loading, so an oversized file is not pulled into memory. parse checks the
    // bytes really read again, as the file may have grown meanwhile.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maximumBytes)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str());
}

std::optional<std::string> PropertyList::serialize() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!serializeValue(*this, out, 0))
        return std::nullopt;
    out += "</plist>\n";
    return out;
}

bool PropertyList::write(const std::filesystem::path& path, unsigned mode) const
{
    // Done before any file is made, so a value XML cannot carry leaves the disk untouched.
    auto text = serialize();
    if (!text)
        return false;
    // The temporary file sits beside the target because rename is atomic only within one file
    // system. mkstemp fills in the six X's in place, so `pattern` then holds the real name.
    std::string pattern = path.string() + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // Unlike a mode given at creation, fchmod is not cut down by the umask.
    bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
    const char* at = text->data();
    std::size_t left = text->size();
    while (ok && left) {
        // One call may take only part of the text, so the loop moves on by what was written; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            at += n, left -= static_cast<std::size_t>(n);
    }
    // Synced before the rename, or a crash could leave the new name on a file whose contents never
    // reached the disk.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier failure.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
}

}
