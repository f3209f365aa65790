#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of texts as a CSV file after RFC 4180: fields separated by commas, records by CRLF,
// a field with a comma, a quote or a line break inside double quotes (a quote doubled). What
// this class writes starts with a UTF-8 byte order mark, so that spreadsheet programs read
// Chinese texts as such; a first row of column names comes first. A cell that a spreadsheet
// would evaluate as a formula (one starting with "=", "+", "-", "@", a tab or a carriage
// return) is written after a single quote, so that opening the file runs nothing; a cell of
// single quotes before such a start gets one more quote, and reading takes exactly one off,
// so every text reads back as it was.
//
// Reading accepts the mark or none and LF as well as CRLF, and refuses text that is not UTF-8,
// a quote left open and stray quotes, naming the line. It knows nothing of what the columns mean.
class CsvTable {
public:
    struct Row {
        std::size_t line = 0; // the line of the file the row starts on (1 is the header)
        std::vector<std::string> fields;
    };

    std::vector<std::string> header;
    std::vector<Row> rows;

    // The file's bytes: the mark, the header and every row, each record ending in CRLF.
    std::string write() const;
    static std::string writeRecord(const std::vector<std::string>& fields);

    struct Problem {
        std::size_t line = 0;
        std::string message;
    };
    // The table of a file's bytes, or the first problem found. Lines that are wholly empty
    // hold no row.
    static std::optional<CsvTable> read(std::string_view bytes, Problem& problem);
    // The first row whose number of fields is not the header's.
    std::optional<Problem> unevenRow() const;

    // Index of a column of the header, if there is one by that name.
    std::optional<std::size_t> column(std::string_view name) const;
};
