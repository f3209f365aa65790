/*
 * Stamps each layout with the frame that last asked for it, so endFrame() can tell idle entries
 * from live ones.
 */
#include "platform/graphics/TextLayoutCache.h"

namespace platform {

TextLayoutCache::TextLayoutCache(std::size_t capacity, std::uint64_t maxIdleFrames)
    : m_capacity(capacity)
    , m_maxIdle(maxIdleFrames)
{
}

std::shared_ptr<TextLayout> TextLayoutCache::layout(const TextSpec& spec)
{
    std::string key = spec.key();
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        ++m_hits;
        it->second.lastUsed = m_frame;
        return it->second.layout;
    }
    ++m_misses;
    auto layout = TextLayout::create(spec);
    m_entries.emplace(std::move(key), Entry { layout, m_frame });
    return layout;
}

void TextLayoutCache::endFrame()
{
    // Read once before erasing, so an overfull cache loses every entry idle this frame, not just
    // the excess. Entries used this frame stay, even if they alone exceed the capacity.
    bool full = m_entries.size() > m_capacity;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // When over capacity, everything this frame did not use goes.
        std::uint64_t idle = m_frame - it->second.lastUsed;
        if (idle > m_maxIdle || (full && idle > 0))
            it = m_entries.erase(it);
        else
            ++it;
    }
}

}
