/*
 * Stores a day's video list in property list files and gives it back only while it is still that
 * day's. saveList() writes a new list and empties the thumbnails, after which saveThumbnails()
 * fills them in as pictures arrive. today() checks the date first, then reads the other files and
 * joins them into one Day. The readers return nullopt for content of the wrong shape, and today()
 * passes that on as no cache at all.
 */
#include "app/model/tools/VideoClassCache.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"

#include <system_error>
#include <utility>

namespace {

using platform::PropertyList;

PropertyList textArray(const std::vector<std::string>& texts)
{
    PropertyList::Array array;
    array.reserve(texts.size());
    for (const auto& text : texts)
        array.emplace_back(text);
    return PropertyList(std::move(array));
}

// Logs a failed write and returns false, so callers can chain writes with && and stop at the first
// failure.
bool writeFile(const PropertyList& value, const std::filesystem::path& path)
{
    if (value.write(path))
        return true;
    platform::Log::error("video class: cannot write " + path.string());
    return false;
}

}

VideoClassCache::VideoClassCache()
    : m_folder(platform::Paths::documents())
{
}

VideoClassCache::VideoClassCache(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

// Row 3 gives "videoImg_3".
std::string VideoClassCache::thumbnailKey(int row)
{
    return "videoImg_" + std::to_string(row);
}

std::optional<std::vector<std::string>> VideoClassCache::readTexts(const char* file) const
{
    auto value = PropertyList::read(m_folder / file);
    if (!value || value->type() != PropertyList::Type::Array)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& item : value->array()) {
        // One entry that is not a text rejects the whole file; skipping it would shift the later
        // rows against the other two lists.
        if (item.type() != PropertyList::Type::String)
            return std::nullopt;
        texts.push_back(item.stringValue());
    }
    return texts;
}

std::optional<double> VideoClassCache::readDownloadDate() const
{
    // The date is kept as the first item of an array, the way saveList() writes it.
    auto value = PropertyList::read(m_folder / upDateTimeFile);
    if (!value || value->array().empty())
        return std::nullopt;
    auto date = value->array().front().dateValue();
    if (!date)
        return std::nullopt;
    return date->secondsSince1970;
}

std::optional<std::vector<VideoThumbnail>> VideoClassCache::readThumbnails() const
{
    std::error_code ec;
    // The error_code form does not throw; if the check itself fails it returns false and the
    // result is no thumbnails. A file that exists but cannot be read is different: it gives
    // nullopt below and voids the cache.
    if (!std::filesystem::exists(m_folder / pngsFile, ec))
        return std::vector<VideoThumbnail> {};
    auto value = PropertyList::read(m_folder / pngsFile);
    if (!value || value->type() != PropertyList::Type::Array)
        return std::nullopt;
    std::vector<VideoThumbnail> thumbnails;
    for (const auto& item : value->array()) {
        if (item.type() != PropertyList::Type::Dictionary)
            return std::nullopt;
        // saveThumbnails() writes one pair per dictionary, but all pairs found are taken.
        for (const auto& [key, picture] : item.dictionary()) {
            if (picture.type() != PropertyList::Type::Data)
                return std::nullopt;
            thumbnails.push_back({ key, picture.dataValue() });
        }
    }
    return thumbnails;
}

std::optional<VideoClassCache::Day> VideoClassCache::today(double now) const
{
    auto downloaded = readDownloadDate();
    // The local calendar dates, with calendar years: a download of 29 December is not today
    // a year later, even where both days fall in the same week-based year.
    if (!downloaded || platform::calendar::compareDays(platform::calendar::fromEpoch(*downloaded), platform::calendar::fromEpoch(now)) != 0)
        return std::nullopt;
    auto titles = readTexts(titlesFile);
    auto pictures = readTexts(imgURLFile);
    auto videos = readTexts(videoURLFile);
    auto thumbnails = readThumbnails();
    if (!titles || !pictures || !videos || !thumbnails)
        return std::nullopt;
    Day day { { std::move(*titles), std::move(*pictures), std::move(*videos) }, std::move(*thumbnails) };
    // Each file may be readable and yet not belong with the others, so the three lists are checked
    // together before the day is handed out.
    if (!day.list.isConsistent())
        return std::nullopt;
    return day;
}

// Each && starts the next write only when the one before succeeded, so after a failure the new
// date is not written. The thumbnails are emptied through saveThumbnails() with an empty list.
bool VideoClassCache::saveList(const VideoList& list, double now) const
{
    std::error_code ec;
    // The result is not looked at here: if the folder could not be made, the first write fails and
    // reports it.
    std::filesystem::create_directories(m_folder, ec);
    // The date goes last: a run cut short before it leaves a cache that is not today's.
    return writeFile(textArray(list.titleArray), m_folder / titlesFile)
        && writeFile(textArray(list.imgURLArray), m_folder / imgURLFile)
        && writeFile(textArray(list.videoURLArray), m_folder / videoURLFile)
        && saveThumbnails({})
        && writeFile(PropertyList(PropertyList::Array { PropertyList(PropertyList::Date { now }) }), m_folder / upDateTimeFile);
}

// Replaces the whole file, so pass all the thumbnails held so far, not just the newest. The lists
// and the date stay untouched, so call it after saveList(), which empties this file.
bool VideoClassCache::saveThumbnails(const std::vector<VideoThumbnail>& pngArray) const
{
    PropertyList::Array array;
    array.reserve(pngArray.size());
    // One single-pair dictionary per thumbnail in an array keeps the order of pngArray.
    for (const auto& thumbnail : pngArray)
        array.emplace_back(PropertyList::Dictionary { { thumbnail.key, PropertyList(thumbnail.jpeg) } });
    return writeFile(PropertyList(std::move(array)), m_folder / pngsFile);
}
