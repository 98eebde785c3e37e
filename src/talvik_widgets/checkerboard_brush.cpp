#include "talvik_widgets/checkerboard_brush.h"

#include <QPainter>
#include <QPixmap>

#include <map>
#include <memory>
#include <tuple>

namespace Talvik {

namespace {

using TextureKey = std::tuple<QRgb, QRgb, int>;

struct TextureEntry
{
    std::unique_ptr<QPixmap> texture;
    int useCount = 0;
};

// The shared textures. Brushes may outlive the cache when they are statics
// destroyed after it at exit; the flag tells them the cache is gone and they
// only let go of their QBrush.
struct TextureCache
{
    std::map<TextureKey, TextureEntry> entries;
    static inline bool alive = false;

    TextureCache() { alive = true; }
    ~TextureCache() { alive = false; }
};

TextureCache &textureCache()
{
    static TextureCache cache;
    return cache;
}

// Created at start-up rather than on first use, so that it is destroyed after
// every brush made later, including function statics.
const bool cacheCreated = (textureCache(), true);

TextureKey keyOf(const QColor &first, const QColor &second, int size)
{
    return {first.rgba(), second.rgba(), size};
}

std::unique_ptr<QPixmap> paintTexture(const QColor &first, const QColor &second, int size)
{
    auto texture = std::make_unique<QPixmap>(2 * size, 2 * size);
    texture->fill(first);
    QPainter painter(texture.get());
    painter.fillRect(0, 0, size, size, second);
    painter.fillRect(size, size, size, size, second);
    return texture;
}

} // namespace

CheckerboardBrush::CheckerboardBrush(int size) : CheckerboardBrush(QColor(128, 128, 128), QColor(192, 192, 192), size)
{
}

CheckerboardBrush::CheckerboardBrush(const QColor &first, const QColor &second, int size)
    : m_first(first), m_second(second), m_size(size)
{
    (void)cacheCreated;
    auto &entries = textureCache().entries;
    auto found = entries.find(keyOf(first, second, size));
    if (found == entries.end())
        found = entries.emplace(keyOf(first, second, size), TextureEntry{paintTexture(first, second, size), 0}).first;
    ++found->second.useCount;
    m_brush.setTexture(*found->second.texture);
}

CheckerboardBrush::~CheckerboardBrush()
{
    if (!TextureCache::alive)
        return;
    auto &entries = textureCache().entries;
    const auto found = entries.find(keyOf(m_first, m_second, m_size));
    if (found == entries.end())
        return;
    if (--found->second.useCount == 0)
        entries.erase(found);
}

} // namespace Talvik
