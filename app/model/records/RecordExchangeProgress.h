#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// The line on a terminal that says how far a long import or export has got
// ("Feeding.csv: 40% of 100000 rows"), drawn over itself as the figure grows and wiped when
// the file is done, so that what is printed next starts on a clean line. A file of fewer
// rows than `shownFrom` is done too soon to need one and shows nothing.
class RecordExchangeProgress {
public:
    static constexpr std::size_t shownFrom = 10000;

    explicit RecordExchangeProgress(std::ostream& terminal);
    ~RecordExchangeProgress();
    RecordExchangeProgress(const RecordExchangeProgress&) = delete;
    RecordExchangeProgress& operator=(const RecordExchangeProgress&) = delete;

    // As RecordExchange::Progress.
    void update(const std::string& file, std::size_t done, std::size_t total);

private:
    void wipe();

    std::ostream& m_terminal;
    bool m_drawn = false;
    std::string m_file;
    int m_percent = -1;
};
