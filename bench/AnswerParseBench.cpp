// Parsing a 1 MB data-server answer and reading its parallel lists, against a bare libxml2
// parse of the same bytes.

#include "app/model/server/AnswerDocument.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>
#include <vector>

namespace {

// One kind of record: its element name and the fields inside. Both the answer's text and the paths
// that read it come from this table, so a field added here appears in both.
struct Kind {
    const char* name;
    std::vector<const char*> fields;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> k = {
        {"Feeding", {"RecordID", "Date", "Time", "Volume", "FoodType", "Content"}},
        {"Growth", {"RecordID", "Date", "Time", "Height", "Weight", "Content"}},
        {"Diapers", {"RecordID", "Date", "Time", "Color", "Content"}},
        {"Sleeping", {"RecordID", "Date", "StartTime", "EndTime", "Content"}},
        {"Others", {"RecordID", "Date", "Title", "StartTime", "EndTime", "Content"}},
    };
    return k;
}

// About 1 MB: records of every kind, one element per record with one child per field.
const std::string& answer()
{
    // Built at the first call and then kept, so both benchmarks parse the same bytes. They fetch
    // it before their loops, which keeps the building out of the measured time.
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result>";
        // Built with append alone: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        auto element = [](std::string& out, const std::string& name, const std::string& value) {
            out.append("<").append(name).append(">").append(value).append("</").append(name).append(">");
        };
        // The size is tested between rounds, so the text passes 1,048,576 bytes by at most one
        // round and the closing tag. A round adds one record of every kind, which keeps their
        // numbers equal.
        for (int i = 0; s.size() < (1u << 20); ++i) {
            for (auto& kind : kinds()) {
                std::string record;
                for (std::string field : kind.fields) {
                    // For i = 61 the RecordID is 20110610000061, Content ends in 61 and the other
                    // fields hold 1.
                    std::string value = field == "RecordID" ? std::to_string(20110610000000 + i)
                        : field == "Content"                ? std::string("宝宝今天很乖 ").append(std::to_string(i))
                                                            : std::to_string(i % 60);
                    element(record, field, value);
                }
                element(s, kind.name, record);
            }
        }
        return s.append("</Response>");
    }();
    return text;
}

void AnswerDocumentWithLists(benchmark::State& state)
{
    const std::string& text = answer();
    // One list of paths per kind, such as /Response/Feeding/RecordID, made ahead so that the loop
    // measures only parsing and reading.
    std::vector<std::vector<std::string>> paths;
    for (auto& kind : kinds()) {
        paths.emplace_back();
        for (auto* field : kind.fields)
            paths.back().push_back(std::string("/Response/").append(kind.name).append("/").append(field));
    }
    // Every record of the answer, counted once by its element name.
    std::size_t expected = 0;
    // With its opening bracket the pattern does not match a closing tag, so each record counts
    // once.
    for (auto& kind : kinds())
        for (std::size_t at = text.find("<" + std::string(kind.name) + ">"); at != std::string::npos; at = text.find("<" + std::string(kind.name) + ">", at + 1))
            ++expected;
    for (auto _ : state) {
        auto doc = AnswerDocument::parse(text);
        if (doc.dataServerCode() != 1) {
            state.SkipWithError("bad answer");
            return;
        }
        std::size_t records = 0;
        for (auto& kindPaths : paths)
            records += doc.records(kindPaths).size();
        benchmark::DoNotOptimize(records);
        // A parse that loses records ends in an error instead of reporting a good time.
        if (records != expected) {
            state.SkipWithError("not every record was read");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BareLibxml2Parse(benchmark::State& state)
{
    const std::string& text = answer();
    // Sets up the library's global state before the loop, so the first iteration does not pay for
    // it.
    xmlInitParser();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        // The tree is looked at before it is freed, and freed before the result is tested, so the
        // early return leaks nothing. xmlFreeDoc() accepts the null of a failed parse.
        const bool read = doc && xmlDocGetRootElement(doc) && xmlChildElementCount(xmlDocGetRootElement(doc)) > 0;
        xmlFreeDoc(doc);
        if (!read) {
            state.SkipWithError("answer not parsed");
            return;
        }
    }
    // Both benchmarks count the same text per iteration, so their bytes per second can be compared
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}

// The bare parse is the baseline against which the time of AnswerDocument is read.
BENCHMARK(BareLibxml2Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerDocumentWithLists)->Unit(benchmark::kMillisecond);
