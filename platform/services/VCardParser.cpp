/*
 * Turns vCard text into people, plus one reason for each card it had to skip. Folded lines are
 * joined first; then parse() walks the logical lines, opens a CardReader at BEGIN:VCARD, feeds it
 * the lines between and closes it at END:VCARD. Each property is split into name, parameters and
 * raw value, then decoded, checked and stored in that order. An empty failure text means the open
 * card is still good; the first reason set makes the rest of that card be ignored.
 */
#include "platform/services/VCardParser.h"

#include "platform/base/Text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

// A logical line with the number of its first physical line, counted from 1, so that a skip reason
// still points into the source text after unfolding.
struct Line {
    std::string text;
    std::size_t number;
};

// One property line taken apart. The value is still raw here: quoted-printable is undone in
// CardReader::add() and backslash escapes in store().
struct Property {
    std::string name;
    std::vector<std::string> types; // upper case
    std::string encoding;           // upper case
    std::string charset;            // upper case
    std::string value;
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Physical lines joined into logical ones: a line that starts with a space or a tab
// continues the one before it.
std::vector<Line> unfold(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t number = 0;
    std::size_t pos = 0;
    // A UTF-8 byte order mark would otherwise stick to the first line, which then would not equal
    // BEGIN:VCARD, and the first card would be lost.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    // The position may equal the size: text that ends in a newline yields one last empty line,
    // which parse() passes over.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        ++number;
        // Only the first blank is the fold mark, further ones belong to the text: "FN:Jo" followed
        // by " hn" gives "FN:John". A blank-led first line has nothing to continue and stands
        // alone.
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !lines.empty())
            lines.back().text.append(raw.substr(1));
        else
            lines.push_back({ std::string(raw), number });
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns each "=XX" into one byte: "=C3" gives 12 * 16 + 3 = 195. The result can be any bytes, so
// the caller checks for UTF-8 afterwards. None is returned when "=" isn't followed by two hex
// digits, except for a single "=" at the very end.
std::optional<std::string> decodeQuotedPrintable(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '=') {
            out += value[i];
            continue;
        }
        if (i + 1 == value.size())
            break; // a soft line break left at the very end
        if (i + 2 >= value.size())
            return std::nullopt;
        int hi = hexDigit(value[i + 1]);
        int lo = hexDigit(value[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Splits a structured value at unescaped semicolons and undoes the backslash escapes.
std::vector<std::string> components(const std::string& value)
{
    // Starting with one part means that even an empty value returns one empty component, which the
    // ORG branch of store() relies on when it takes element 0.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // "Doe\;Smith;Ann" gives "Doe;Smith" and "Ann". A lone backslash at the end has nothing to
        // escape and is kept.
        if (c == '\\' && i + 1 < value.size()) {
            char n = value[++i];
            parts.back() += (n == 'n' || n == 'N') ? '\n' : n;
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Undoes the same escapes as components() but returns one piece: "Smith\, Jr.;x" becomes "Smith,
// Jr.;x".
std::string unescaped(const std::string& value)
{
    // A text value has no structure, so the semicolons it holds are kept.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char n = value[++i];
            out += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Appends to what is there, so "TEL;TYPE=HOME;TYPE=FAX" and "TEL;TYPE=HOME,FAX" end with the same
// types. Empty items are dropped.
void addTypes(std::vector<std::string>& types, std::string list)
{
    // vCard 4.0 may quote the whole list: TYPE="cell,voice".
    list.erase(std::remove(list.begin(), list.end(), '"'), list.end());
    for (std::string t : text::split(list, ",")) {
        t = upper(text::trimmed(t));
        if (!t.empty())
            types.push_back(t);
    }
}

std::optional<Property> parseProperty(const std::string& line)
{
    // The name and parameters end at the first colon outside a quoted parameter value.
    std::size_t colon = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A colon in first place would leave the property without a name, so it is refused like a line
    // that has no colon.
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    Property p;
    p.value = line.substr(colon + 1);
    std::vector<std::string> head = text::split(line.substr(0, colon), ";");
    std::string name = head[0];
    if (auto dot = name.rfind('.'); dot != std::string::npos)
        name = name.substr(dot + 1); // "item1.TEL"
    p.name = upper(text::trimmed(name));
    if (p.name.empty())
        return std::nullopt;
    for (std::size_t i = 1; i < head.size(); ++i) {
        const std::string& param = head[i];
        auto eq = param.find('=');
        if (eq == std::string::npos) {
            // vCard 2.1 writes bare types ("TEL;CELL;VOICE:") and a bare encoding.
            std::string bare = upper(text::trimmed(param));
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT")
                p.encoding = bare;
            else
                addTypes(p.types, bare);
            continue;
        }
        // Parameters other than these three, such as PREF=1, are ignored and don't spoil the card.
        std::string key = upper(text::trimmed(param.substr(0, eq)));
        std::string value = param.substr(eq + 1);
        if (key == "TYPE")
            addTypes(p.types, value);
        else if (key == "ENCODING")
            p.encoding = upper(text::trimmed(value));
        else if (key == "CHARSET")
            p.charset = upper(text::trimmed(value));
    }
    return p;
}

bool has(const std::vector<std::string>& types, const char* type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The order of the tests decides when a phone has several types: fax wins over all others, and
// CELL with WORK gives "mobile", not "work". A fax that isn't marked WORK counts as a home fax,
// and a phone with only VOICE ends as "other".
std::string phoneLabel(const std::vector<std::string>& types)
{
    bool fax = has(types, "FAX");
    if (fax)
        return has(types, "WORK") ? "work fax" : "home fax";
    if (has(types, "IPHONE"))
        return "iPhone";
    if (has(types, "CELL"))
        return "mobile";
    if (has(types, "MAIN"))
        return "main";
    if (has(types, "PAGER"))
        return "pager";
    if (has(types, "HOME"))
        return "home";
    if (has(types, "WORK"))
        return "work";
    return "other";
}

// Collects one card: add() takes the lines between BEGIN and END, and finish() hands over the
// person. finish() moves the person out, so it is called once, as the last step.
class CardReader {
public:
    explicit CardReader(std::size_t startLine) : m_startLine(startLine) {}

    // False with a reason when the line makes the card unusable.
    bool add(const std::string& line, std::string& reason)
    {
        auto property = parseProperty(line);
        if (!property) {
            reason = "\"" + text::cut(line, 30) + "\" is no property";
            return false;
        }
        Property& p = *property;
        // This test comes before the encoding and charset checks, so that a property nobody reads,
        // such as a BASE64 photo, doesn't cost the whole card.
        if (p.name != "N" && p.name != "FN" && p.name != "ORG" && p.name != "TEL")
            return true;
        if (p.encoding == "QUOTED-PRINTABLE") {
            auto decoded = decodeQuotedPrintable(p.value);
            if (!decoded) {
                reason = p.name + " has a damaged quoted-printable value";
                return false;
            }
            p.value = *decoded;
        } else if (!p.encoding.empty() && p.encoding != "8BIT") {
            reason = p.name + " has the unsupported encoding " + p.encoding;
            return false;
        }
        if (!p.charset.empty() && p.charset != "UTF-8" && p.charset != "US-ASCII") {
            reason = p.name + " is in the unsupported charset " + p.charset;
            return false;
        }
        // Checked after decoding, because quoted-printable text is plain ASCII until its bytes are
        // put together.
        if (!text::isValidUtf8(p.value)) {
            reason = p.name + " is not UTF-8 text";
            return false;
        }
        store(p);
        return true;
    }

    // Success is an unchanged `reason`; on failure `person` is left as it was.
    void finish(Person& person, std::string& reason)
    {
        if (m_person.compositeName().empty()) {
            reason = "the card has no name";
            return;
        }
        person = std::move(m_person);
    }

    std::size_t startLine() const { return m_startLine; }

private:
    // A repeated N, FN or ORG replaces the earlier one, while each TEL with a number adds a phone.
    void store(const Property& p)
    {
        if (p.name == "N") {
            std::vector<std::string> parts = components(p.value);
            // Pads or cuts to the five name fields, so the indexes below exist: "Doe;Ann" has two
            // parts and leaves middle name, prefix and suffix empty.
            parts.resize(5);
            m_person.lastName = text::trimmed(parts[0]);
            m_person.firstName = text::trimmed(parts[1]);
            m_person.middleName = text::trimmed(parts[2]);
            m_person.prefix = text::trimmed(parts[3]);
            m_person.suffix = text::trimmed(parts[4]);
        } else if (p.name == "FN") {
            m_person.formattedName = text::trimmed(unescaped(p.value));
        } else if (p.name == "ORG") {
            // Only the first component is kept; organization units after a semicolon are dropped.
            m_person.organization = text::trimmed(components(p.value)[0]);
        } else if (p.name == "TEL") {
            std::string value = text::trimmed(unescaped(p.value));
            // vCard 4.0 may give the number as a URI: "tel:+1-555" is stored as "+1-555", and a
            // bare "tel:" adds no phone.
            if (value.rfind("tel:", 0) == 0)
                value = value.substr(4);
            if (!value.empty())
                m_person.phones.push_back({ phoneLabel(p.types), value });
        }
    }

    std::size_t m_startLine;
    Person m_person;
};

// vCard 2.1 continues a quoted-printable value on the next line after a trailing "=".
bool continuesQuotedPrintable(const std::string& line)
{
    if (line.empty() || line.back() != '=')
        return false;
    // Looks only before the first colon, so a value that merely ends in "=", as base64 can, isn't
    // joined with the next line.
    std::string head = upper(line.substr(0, line.find(':')));
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

}

VCardParser::Result VCardParser::parse(std::string_view text)
{
    Result result;
    std::vector<Line> lines = unfold(text);
    std::optional<CardReader> card;
    std::string failure;
    auto skip = [&](std::size_t line, const std::string& reason) {
        result.skipped.push_back("card at line " + std::to_string(line) + ": " + reason);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i].text;
        // The joined line may end in "=" again, hence the loop. Lines taken here advance `i` and
        // aren't read as properties of their own.
        while (continuesQuotedPrintable(line) && i + 1 < lines.size()) {
            line.pop_back();
            line += lines[++i].text;
        }
        std::string trimmedLine = upper(text::trimmed(line));
        if (trimmedLine == "BEGIN:VCARD") {
            // A card still open here never got its END; it is reported by its own first line and
            // the new card starts with a clean failure text.
            if (card)
                skip(card->startLine(), "no END:VCARD before the next card");
            card.emplace(lines[i].number);
            failure.clear();
            continue;
        }
        if (!card)
            continue; // text between cards
        if (trimmedLine == "END:VCARD") {
            Person person;
            // finish() may itself set the reason, so the failure text is tested again before the
            // person is added.
            if (failure.empty())
                card->finish(person, failure);
            if (failure.empty())
                result.people.push_back(std::move(person));
            else
                skip(card->startLine(), failure);
            card.reset();
            continue;
        }
        // Only the first reason is kept; later lines of a failed card are passed over until its
        // END.
        if (trimmedLine.empty() || !failure.empty())
            continue;
        card->add(line, failure);
    }
    if (card)
        skip(card->startLine(), "the file ends before END:VCARD");
    return result;
}

}
