#include "app/model/core/CsvTable.h"

#include "platform/base/Text.h"

#include <algorithm>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool needsQuotes(std::string_view field)
{
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Whether a cell is written after a guarding single quote: one that a spreadsheet would take
// for a formula ("=", "+", "-", "@", a tab or a carriage return first), and one that is single
// quotes before such a start. The quote makes a spreadsheet read the cell as text; guarding
// the quoted ones too lets reading take exactly one quote off any cell that is a quote before
// a guarded one, so every text reads back as it was written.
bool needsFormulaGuard(std::string_view field)
{
    const std::size_t first = field.find_first_not_of('\'');
    return first != std::string_view::npos && std::string_view("=+-@\t\r").find(field[first]) != std::string_view::npos;
}

void removeFormulaGuard(std::string& field)
{
    if (!field.empty() && field.front() == '\'' && needsFormulaGuard(std::string_view(field).substr(1)))
        field.erase(0, 1);
}

// The line (from 1) that byte `offset` of `text` lies on.
std::size_t lineAt(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The offset of the first byte that breaks UTF-8, or none.
std::optional<std::size_t> firstBadByte(std::string_view text)
{
    if (platform::text::isValidUtf8(text))
        return std::nullopt;
    // Narrow down line by line: each line on its own must be valid.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!platform::text::isValidUtf8(text.substr(start, end - start)))
            return start;
        start = end + 1;
    }
    return 0;
}

// Splits the records of `text` (after the mark) into fields.
class Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    bool run(std::vector<CsvTable::Row>& records, CsvTable::Problem& problem)
    {
        while (m_pos < m_text.size()) {
            CsvTable::Row record;
            record.line = m_line;
            if (!readRecord(record.fields, problem))
                return false;
            bool empty = record.fields.size() == 1 && record.fields[0].empty() && !m_lastWasQuoted;
            if (!empty)
                records.push_back(std::move(record));
        }
        return true;
    }

private:
    bool readRecord(std::vector<std::string>& fields, CsvTable::Problem& problem)
    {
        for (;;) {
            std::string field;
            if (!readField(field, problem))
                return false;
            removeFormulaGuard(field);
            fields.push_back(std::move(field));
            if (m_pos >= m_text.size())
                return true;
            char c = m_text[m_pos++];
            if (c == ',')
                continue;
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return true;
        }
    }

    // One field; leaves m_pos on the comma or line end after it (or the end of the text).
    bool readField(std::string& field, CsvTable::Problem& problem)
    {
        m_lastWasQuoted = m_pos < m_text.size() && m_text[m_pos] == '"';
        if (!m_lastWasQuoted) {
            while (m_pos < m_text.size() && !isEnd(m_text[m_pos])) {
                if (m_text[m_pos] == '"')
                    return fail(problem, m_line, "a double quote inside a field that does not start with one (write it as \"\" in a quoted field)");
                field += m_text[m_pos++];
            }
            return true;
        }
        std::size_t openedOn = m_line;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return fail(problem, openedOn, "a quoted field is not closed (a double quote is missing)");
            char c = m_text[m_pos++];
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && !isEnd(m_text[m_pos]))
                    return fail(problem, m_line, "text after the closing double quote of a field");
                return true;
            }
            if (c == '\n')
                ++m_line;
            field += c;
        }
    }

    static bool isEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

    static bool fail(CsvTable::Problem& problem, std::size_t line, std::string message)
    {
        problem = { line, std::move(message) };
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    bool m_lastWasQuoted = false;
};

}

std::string CsvTable::writeRecord(const std::vector<std::string>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        const std::string_view field = fields[i];
        const std::string_view guard = needsFormulaGuard(field) ? "'" : "";
        if (!needsQuotes(field)) {
            out.append(guard).append(field);
            continue;
        }
        out.append("\"").append(guard);
        for (char c : field) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
    return out;
}

std::string CsvTable::write() const
{
    std::string out(byteOrderMark);
    out += writeRecord(header);
    for (const Row& row : rows)
        out += writeRecord(row.fields);
    return out;
}

std::optional<CsvTable> CsvTable::read(std::string_view bytes, Problem& problem)
{
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    if (auto bad = firstBadByte(bytes)) {
        problem = { lineAt(bytes, *bad), "the file is not UTF-8 text (save it as CSV UTF-8)" };
        return std::nullopt;
    }
    std::vector<Row> records;
    if (!Parser(bytes).run(records, problem))
        return std::nullopt;
    if (records.empty()) {
        problem = { 1, "the file is empty: the header row of column names is missing" };
        return std::nullopt;
    }
    CsvTable table;
    table.header = std::move(records.front().fields);
    for (std::size_t i = 1; i < records.size(); ++i)
        table.rows.push_back(std::move(records[i]));
    return table;
}

std::optional<CsvTable::Problem> CsvTable::unevenRow() const
{
    for (const Row& row : rows)
        if (row.fields.size() != header.size())
            return Problem { row.line, "the row has " + std::to_string(row.fields.size()) + " fields, the header " + std::to_string(header.size()) };
    return std::nullopt;
}

std::optional<std::size_t> CsvTable::column(std::string_view name) const
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return i;
    return std::nullopt;
}
