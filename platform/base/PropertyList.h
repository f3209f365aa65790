#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One value of an XML property list: a string, integer, real, boolean, date, data, array or
// dictionary, the last two holding further values. Parsing bad input gives nothing, never a
// crash; writing goes to a temporary file that is renamed into place, so a reader sees either
// the old file or the new one.
class PropertyList {
public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    // A moment as seconds since 1970-01-01 00:00:00 UTC; written with whole seconds.
    struct Date {
        double secondsSince1970 = 0;
        bool operator==(const Date&) const = default;
    };
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList>;

    // An empty dictionary.
    PropertyList();
    PropertyList(std::string text);
    PropertyList(const char* text);
    PropertyList(std::int64_t number);
    PropertyList(int number) : PropertyList(static_cast<std::int64_t>(number)) {}
    PropertyList(double number);
    PropertyList(bool flag);
    PropertyList(Date date);
    PropertyList(Data data);
    PropertyList(Array array);
    PropertyList(Dictionary dictionary);

    Type type() const;
    bool operator==(const PropertyList& other) const;

    // The value when it has that type, else `fallback`.
    std::string stringValue(const std::string& fallback = {}) const;
    std::int64_t integerValue(std::int64_t fallback = 0) const;
    // An integer reads as a real too.
    double realValue(double fallback = 0) const;
    bool boolValue(bool fallback = false) const;
    std::optional<Date> dateValue() const;
    Data dataValue() const;

    // Arrays and dictionaries; empty when the value is of another type.
    const Array& array() const;
    const Dictionary& dictionary() const;
    // Mutable access turns a value of another type into an empty array or dictionary.
    Array& mutableArray();
    Dictionary& mutableDictionary();
    // The entry of a dictionary, or none.
    const PropertyList* find(const std::string& key) const;
    void set(const std::string& key, PropertyList value);
    void remove(const std::string& key);

    static std::optional<PropertyList> parse(std::string_view bytes);
    static std::optional<PropertyList> read(const std::filesystem::path& path);
    // The XML text; none when a string or key holds what XML cannot carry (invalid UTF-8,
    // control characters).
    std::optional<std::string> serialize() const;
    // Atomic write with the given file mode; by default the owner's alone, as everything the
    // sandbox keeps. False (and the old file kept) on any failure.
    bool write(const std::filesystem::path& path, unsigned mode = 0600) const;

    // Upper bounds on what parse accepts.
    static constexpr std::size_t maximumBytes = 64u << 20;
    static constexpr int maximumDepth = 128;

private:
    std::variant<std::string, std::int64_t, double, bool, Date, Data, Array, Dictionary> m_value;
};

}
