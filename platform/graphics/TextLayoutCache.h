#pragma once

#include "platform/graphics/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// Layouts kept between frames, keyed by everything that shapes them. Entries that no
// frame has used for a while are dropped at the end of a frame. Main thread only.
class TextLayoutCache {
public:
    explicit TextLayoutCache(std::size_t capacity = 4096, std::uint64_t maxIdleFrames = 120);

    std::shared_ptr<TextLayout> layout(const TextSpec& spec);

    void beginFrame() { ++m_frame; }
    void endFrame();
    void clear() { m_entries.clear(); }

    std::size_t size() const { return m_entries.size(); }
    std::uint64_t hits() const { return m_hits; }
    std::uint64_t misses() const { return m_misses; }

private:
    struct Entry {
        std::shared_ptr<TextLayout> layout;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> m_entries;
    std::size_t m_capacity;
    std::uint64_t m_maxIdle;
    std::uint64_t m_frame = 0;
    std::uint64_t m_hits = 0;
    std::uint64_t m_misses = 0;
};

}
