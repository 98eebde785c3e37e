/*
 * Turns fixture placements into grid cells and keeps a cell-to-element lookup in step with them. A
 * PixmatFixtureInfo asks the installed source for its fixture's shape, rotates and shifts the
 * pixels, and caches the cells until it goes stale. PixelMatrix owns the placements and copies
 * their cells into its PixelCellMap, so an edit must take out or move the old entries before it
 * changes the placement behind them. Streams carry placements but no cells: after read() the map
 * keeps its former contents until rebuildCells() runs.
 */
#include "forvane/pixel_matrix.h"

#include "forvane/record_header.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace Forvane {

ORVELLO_ATTACH_RECORD(PixelMatrix)
ORVELLO_ATTACH_VALUE(PixmatFixtureInfo)

// ---- the fixture source ----

namespace {

std::mutex &pixmatSourceLock()
{
    static std::mutex lock;
    return lock;
}

// Touch the slot only while holding pixmatSourceLock(); assigning a shared_ptr while another
// thread copies it is a data race.
std::shared_ptr<const PixmatFixtureSource> &pixmatSourceSlot()
{
    static std::shared_ptr<const PixmatFixtureSource> source;
    return source;
}

constexpr float pixmatDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Rounds half away from zero.
// A cell is the rounded offset plus the placement's position. A stored
// position near the ends of the 32-bit range, or a damaged extent, would
// overflow an int; the sum is exact in a double up to 2^53 and anything
// beyond that is far out of range anyway.
std::optional<qint32> placedPixmatCell(double offset, int origin)
{
    const double cell = std::round(offset) + double(origin);
    // The negated test also catches NaN, for which both comparisons are false; converting NaN or
    // an out-of-range double to an int is undefined.
    if (!(cell >= double(std::numeric_limits<qint32>::min()) && cell <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint32(cell);
}

} // namespace

PixmatFixtureSource::~PixmatFixtureSource() = default;

void setPixmatFixtureSource(std::shared_ptr<const PixmatFixtureSource> source)
{
    std::lock_guard guard(pixmatSourceLock());
    pixmatSourceSlot() = std::move(source);
}

std::shared_ptr<const PixmatFixtureSource> pixmatFixtureSource()
{
    std::lock_guard guard(pixmatSourceLock());
    return pixmatSourceSlot();
}

// ---- placement geometry ----

PixmatRotationFactors pixmatRotationFactors(quint16 degrees)
{
    const int a = degrees;
    // The factor with the larger absolute value becomes 1 or -1 and the other a tangent. For 30
    // degrees e is 345, so u is -tan 30, signE is -1 and sine is 0.577; f is 255, so v is 1, signF
    // is -1 and cosine is 1.
    const int e = (a + 315) % 360;
    const int f = (a + 225) % 360;
    const float u = e % 180 < 90 ? 1.0f : -std::tan(float(a) * pixmatDegreesToRadians);
    const float v = f % 180 < 90 ? 1.0f : -std::tan(float(a - 90) * pixmatDegreesToRadians);
    const float signE = e < 180 ? 1.0f : -1.0f;
    const float signF = f < 180 ? 1.0f : -1.0f;
    PixmatRotationFactors factors{u * signE, -(v * signF)};
    // At multiples of 45 degrees the factors are whole numbers; the tangent
    // only comes close.
    if (a % 45 == 0) {
        factors.sine = std::round(factors.sine);
        factors.cosine = std::round(factors.cosine);
    }
    // Keep the sign of a zero factor out of the sums below.
    factors.sine += 0.0f;
    factors.cosine += 0.0f;
    return factors;
}

// Pixel centres are taken relative to the middle of the extent, turned and shifted back. Take a 2
// x 1 extent with pixels at x 0.0 and 1.0, placed at (0, 0). At 0 degrees the offsets in x are
// 0.01 and 1.01, so the cells are (0, 0) and (1, 0). At 90 degrees x is 0.51 for both and y is
// -0.49 and 0.51, so they are (1, 0) and (1, 1).
std::vector<PixelCell> placePixmatPixels(const PixmatFixtureShape &shape, const QPoint &position, quint16 degrees)
{
    const PixmatRotationFactors factors = pixmatRotationFactors(degrees);
    const double s = factors.sine;
    const double c = factors.cosine;
    const double halfWidth = shape.extentWidth / 2.0;
    const double halfHeight = shape.extentHeight / 2.0;
    std::vector<PixelCell> cells;
    cells.reserve(shape.pixelPositions.size());
    for (const QPoint &pixel : shape.pixelPositions) {
        const double px = double(pixel.x()) / 65536.0 + 0.5 - halfWidth;
        const double py = double(pixel.y()) / 65536.0 + 0.5 - halfHeight;
        // Taking off 0.49 instead of 0.5 keeps results away from exact halves. In the 90 degree
        // example 0.5 would give y = -0.5, which rounds away from zero to -1 instead of 0.
        const std::optional<qint32> x = placedPixmatCell(px * c - py * s + halfWidth - 0.49, position.x());
        const std::optional<qint32> y = placedPixmatCell(px * s + py * c + halfHeight - 0.49, position.y());
        // Dropping only the cells that do not fit would pair the rest with
        // other elements; the placement is refused whole.
        if (!x || !y) {
            logString(LogLevel::Warning, QStringLiteral("Ignored a pixel matrix placement at (%1, %2): its cells lie "
                                                        "outside the coordinate range")
                                             .arg(position.x())
                                             .arg(position.y()));
            return {};
        }
        cells.push_back({*x, *y});
    }
    return cells;
}

// ---- PixmatFixtureInfo ----

PixmatFixtureInfo::PixmatFixtureInfo(PixmatFixtureKey key, const QPoint &position, quint16 rotation)
    : fixtureId(key.fixtureId), elementId(key.elementId), m_position(position), m_rotation(rotation)
{
}

void PixmatFixtureInfo::setPosition(const QPoint &position)
{
    m_position = position;
    m_stale = true;
}

void PixmatFixtureInfo::setRotation(quint16 rotation)
{
    m_rotation = rotation;
    m_stale = true;
}

void PixmatFixtureInfo::recompute(quint32 databaseId) const
{
    m_pixels.clear();
    m_pixelElements.clear();
    // Cleared before the early returns: without a source or shape the placement counts as computed
    // with no cells, and the source is asked again only once it is marked stale.
    m_stale = false;
    if (!key().isWholeFixture()) {
        // A single element covers just the cell at its position; rotation has no effect and the
        // source is not asked.
        m_pixels.push_back({m_position.x(), m_position.y()});
        m_pixelElements.push_back(elementId);
        return;
    }
    const std::shared_ptr<const PixmatFixtureSource> source = pixmatFixtureSource();
    if (!source)
        return;
    const std::optional<PixmatFixtureShape> shape = source->fixtureShape(databaseId, fixtureId);
    if (!shape)
        return;
    m_pixels = placePixmatPixels(*shape, m_position, m_rotation);
    // A refused placement has no cells, so it gets no elements either. With 5 element ids and 3
    // cells, the first 3 ids are kept.
    const std::size_t paired = std::min(shape->elementIds.size(), m_pixels.size());
    m_pixelElements.assign(shape->elementIds.begin(), shape->elementIds.begin() + std::ptrdiff_t(paired));
}

// The cache does not remember its database: unless stale, the cells computed earlier are returned
// whatever databaseId is passed.
const std::vector<PixelCell> &PixmatFixtureInfo::pixels(quint32 databaseId) const
{
    if (m_stale)
        recompute(databaseId);
    return m_pixels;
}

const std::vector<quint32> &PixmatFixtureInfo::pixelElements(quint32 databaseId) const
{
    if (m_stale)
        recompute(databaseId);
    return m_pixelElements;
}

// Does not refresh a stale cache; call pixels() first, as pixelBounds() does.
std::pair<QPoint, QPoint> PixmatFixtureInfo::bounds() const
{
    QPoint low(INT_MAX, INT_MAX);
    QPoint high(INT_MIN, INT_MIN);
    for (const PixelCell &cell : m_pixels) {
        low = QPoint(std::min(low.x(), cell.x), std::min(low.y(), cell.y));
        high = QPoint(std::max(high.x(), cell.x), std::max(high.y(), cell.y));
    }
    return {low, high};
}

void PixmatFixtureInfo::read(InStream &in)
{
    fixtureId = in.readUInt32();
    elementId = in.readUInt32();
    m_position = in.readPoint();
    m_rotation = in.readUInt16();
    m_pixels.clear();
    m_pixelElements.clear();
    m_stale = true;
}

void PixmatFixtureInfo::write(OutStream &out) const
{
    out.writeUInt32(fixtureId).writeUInt32(elementId).writePoint(m_position).writeUInt16(m_rotation);
}

// Cells take part because placements with equal fields can have been computed from different
// shapes; a stale side is computed against database 0.
bool operator==(const PixmatFixtureInfo &a, const PixmatFixtureInfo &b)
{
    return a.key() == b.key() && a.m_position == b.m_position && a.m_rotation == b.m_rotation &&
           a.pixels() == b.pixels();
}

// ---- PixelCellMap ----

bool PixelCellMap::isInBounds(const PixelCell &cell) const
{
    // The far edge is excluded, so a 50 x 50 grid takes 0 to 49; a size of -1 x -1 contains no
    // cell.
    return cell.x >= 0 && cell.x < m_builtFor.width() && cell.y >= 0 && cell.y < m_builtFor.height();
}

void PixelCellMap::reset(const QSize &size)
{
    m_inBounds.clear();
    m_outOfBounds.clear();
    m_flaggedCount = 0;
    m_builtFor = size;
}

// Nothing checks for ids already on the cell, so adding a placement twice records it twice. The
// flagged count is of entries, not cells.
void PixelCellMap::add(const PixelCell &cell, const Entry &entry)
{
    mapFor(cell)[cell].push_back(entry);
    if (entry.flagged)
        ++m_flaggedCount;
}

bool PixelCellMap::remove(const PixelCell &cell, quint32 fixtureId, quint32 elementId)
{
    Cells &cells = mapFor(cell);
    const auto found = cells.find(cell);
    if (found == cells.end())
        return false;
    std::vector<Entry> &entries = found->second;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) {
        return e.fixtureId == fixtureId && e.elementId == elementId;
    });
    if (entry == entries.end())
        return false;
    if (entry->flagged)
        --m_flaggedCount;
    entries.erase(entry);
    // A cell left without entries is erased, so entriesAt() gives null for it and cellCount()
    // counts covered cells only.
    if (entries.empty())
        cells.erase(found);
    return true;
}

void PixelCellMap::repartition(const QSize &size)
{
    // Set first, since isInBounds() tests against it. Shrinking from 50 x 50 to 40 x 40 sends cell
    // (45, 3) outside, and growing back returns it.
    m_builtFor = size;
    for (auto it = m_inBounds.begin(); it != m_inBounds.end();) {
        if (isInBounds(it->first)) {
            ++it;
            continue;
        }
        // The iterator steps on before extract() invalidates it; the node changes maps with its
        // entries uncopied.
        m_outOfBounds.insert(m_inBounds.extract(it++));
    }
    for (auto it = m_outOfBounds.begin(); it != m_outOfBounds.end();) {
        if (!isInBounds(it->first)) {
            ++it;
            continue;
        }
        m_inBounds.insert(m_outOfBounds.extract(it++));
    }
}

const std::vector<PixelCellMap::Entry> *PixelCellMap::entriesAt(const PixelCell &cell) const
{
    const Cells &cells = isInBounds(cell) ? m_inBounds : m_outOfBounds;
    const auto found = cells.find(cell);
    return found == cells.end() ? nullptr : &found->second;
}

// ---- PixelMatrix ----

PixelMatrix::PixelMatrix() = default;

void PixelMatrix::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NameFirst);
    m_size = in.readSize();
    in.readFramed(TypeCode::Set, [&] {
        m_placements.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            PixmatFixtureInfo info = in.read<PixmatFixtureInfo>();
            // A key read twice keeps the first placement.
            m_placements.try_emplace(info.key(), std::move(info));
        }
    });
    in.readSince(26, m_optionValue);
}

void PixelMatrix::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeSize(m_size);
    out.writeFramed(TypeCode::Set, [&] {
        out.writeUInt32(quint32(m_placements.size()));
        for (const auto &[key, info] : m_placements)
            out.write(info);
    });
    out.writeUInt32(m_optionValue);
}

void PixelMatrix::setSize(const QSize &size)
{
    m_size = size;
    m_cellMap.repartition(size);
}

void PixelMatrix::addCells(const PixmatFixtureInfo &info, quint32 databaseId, const ElementFilter &filter)
{
    const std::vector<PixelCell> &cells = info.pixels(databaseId);
    const std::vector<quint32> &elements = info.pixelElements(databaseId);
    const std::shared_ptr<const PixmatFixtureSource> source = pixmatFixtureSource();
    for (std::size_t i = 0; i < elements.size() && i < cells.size(); ++i) {
        if (filter && !filter(elements[i]))
            continue;
        const bool flagged = source && source->isElementFlagged(databaseId, info.fixtureId, elements[i]);
        m_cellMap.add(cells[i], {info.fixtureId, elements[i], flagged});
    }
}

// Finds entries by the cells the placement has now, so it must run before a new position or
// rotation makes them stale. Elements that a filter kept out are passed over.
void PixelMatrix::removeCells(const PixmatFixtureInfo &info)
{
    const std::vector<PixelCell> &cells = info.pixels();
    const std::vector<quint32> &elements = info.pixelElements();
    for (std::size_t i = 0; i < elements.size() && i < cells.size(); ++i)
        m_cellMap.remove(cells[i], info.fixtureId, elements[i]);
}

// Works on the map's entries without asking the source for flags, so these are kept and
// filtered-out elements stay out. Cells may overlap on the way: with offset (1, 0), element 7 at
// (0, 0) joins element 8 at (1, 0), which is then still found by its ids and moves to (2, 0).
void PixelMatrix::moveCells(const PixmatFixtureInfo &info, const QPoint &offset)
{
    const std::vector<PixelCell> &cells = info.pixels();
    const std::vector<quint32> &elements = info.pixelElements();
    for (std::size_t i = 0; i < elements.size() && i < cells.size(); ++i) {
        const std::vector<PixelCellMap::Entry> *entries = m_cellMap.entriesAt(cells[i]);
        if (!entries)
            continue;
        const auto entry = std::find_if(entries->begin(), entries->end(), [&](const PixelCellMap::Entry &e) {
            return e.fixtureId == info.fixtureId && e.elementId == elements[i];
        });
        if (entry == entries->end())
            continue;
        const PixelCellMap::Entry moved = *entry;
        m_cellMap.remove(cells[i], moved.fixtureId, moved.elementId);
        m_cellMap.add({cells[i].x + offset.x(), cells[i].y + offset.y()}, moved);
    }
}

void PixelMatrix::addFixture(const PixmatFixtureInfo &info)
{
    const auto [it, added] = m_placements.try_emplace(info.key(), info);
    if (added)
        addCells(it->second, 0, {});
}

void PixelMatrix::removeFixture(const PixmatFixtureKey &key)
{
    const auto it = m_placements.find(key);
    if (it == m_placements.end())
        return;
    removeCells(it->second);
    m_placements.erase(it);
}

const PixmatFixtureInfo *PixelMatrix::findFixture(const PixmatFixtureKey &key) const
{
    const auto it = m_placements.find(key);
    return it == m_placements.end() ? nullptr : &it->second;
}

PixmatFixtureInfo PixelMatrix::fixtureInfo(const PixmatFixtureKey &key) const
{
    const PixmatFixtureInfo *info = findFixture(key);
    return info ? *info : PixmatFixtureInfo();
}

std::vector<PixmatFixtureInfo> PixelMatrix::fixturesMatching(const PixmatFixtureKey &key) const
{
    std::vector<PixmatFixtureInfo> matching;
    // Element id 0 gives the fixture's lowest possible key, and its keys lie together. With
    // placements (7, 3), (7, 5) and whole fixture 7, key (7, 3) gives the first two, while the
    // whole-fixture key gives all three.
    const auto first = m_placements.lower_bound({key.fixtureId, 0});
    for (auto it = first; it != m_placements.end() && it->first.fixtureId == key.fixtureId; ++it) {
        if (it->first.elementId == key.elementId || !it->first.isWholeFixture())
            matching.push_back(it->second);
    }
    return matching;
}

void PixelMatrix::moveFixtures(const std::vector<PixmatFixtureKey> &keys, const QPoint &offset)
{
    for (const PixmatFixtureKey &key : keys) {
        const auto it = m_placements.find(key);
        if (it == m_placements.end())
            continue;
        // Must precede setPosition(), which marks stale the cells that moveCells() looks up.
        moveCells(it->second, offset);
        it->second.setPosition(it->second.getPosition() + offset);
    }
}

void PixelMatrix::setFixtureRotation(const PixmatFixtureKey &key, quint16 degrees)
{
    const auto it = m_placements.find(key);
    // Placements without cells, such as those whose fixture is missing, also return here, so the
    // new angle is not stored for them.
    if (it == m_placements.end() || it->second.pixels().size() <= 1)
        return;
    removeCells(it->second);
    it->second.setRotation(degrees);
    addCells(it->second, 0, {});
}

QRect PixelMatrix::pixelBounds() const
{
    QRect bounds;
    for (const auto &[key, info] : m_placements) {
        // This call also refreshes a stale cache, which bounds() then reads; the empty marker
        // would make an inverted rectangle.
        if (info.pixels().empty())
            continue;
        const auto [low, high] = info.bounds();
        // Both corners are inclusive, so cells 0 to 4 give a width of 5. Uniting with the null
        // start returns the other rectangle.
        bounds = bounds.united(QRect(low, high));
    }
    return bounds;
}

// For corners (3, 2) and (7, 5) the placements move by (-3, -2) and the size becomes 5 x 4.
// Placements outside the rectangle are kept, with their cells out of bounds.
void PixelMatrix::cropTo(const QRect &rect)
{
    if (rect.left() != 0 || rect.top() != 0) {
        std::vector<PixmatFixtureKey> keys;
        keys.reserve(m_placements.size());
        for (const auto &[key, info] : m_placements)
            keys.push_back(key);
        moveFixtures(keys, QPoint(-rect.left(), -rect.top()));
    }
    setSize(QSize(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1));
}

void PixelMatrix::reset()
{
    m_size = QSize(-1, -1);
    m_placements.clear();
    m_cellMap.reset(QSize(-1, -1));
}

void PixelMatrix::rebuildCells(quint32 databaseId, const ElementFilter &filter)
{
    // Passing m_size makes builtFor() agree with the size again. Placements that are not stale
    // reuse their cached cells, so a changed fixture shape shows only after markStale().
    m_cellMap.reset(m_size);
    for (const auto &[key, info] : m_placements)
        addCells(info, databaseId, filter);
}

void PixelMatrix::rebuildAllCells(quint32 databaseId, const ElementFilter &filter)
{
    // The ids are collected first, so the iterator has finished before any matrix is taken for
    // edit.
    std::vector<quint32> ids;
    for (Archive::ArrayIterator<PixelMatrix> it(Archive::getCurrentArray(arrayId, databaseId)); it.advance();)
        ids.push_back(it.objectId());
    for (quint32 id : ids) {
        if (auto *matrix = Archive::editObject(arrayId, id, databaseId).as<PixelMatrix>())
            matrix->rebuildCells(databaseId, filter);
    }
}

void PixelMatrix::markCoveredElements(BitSet &elements)
{
    // setSize() keeps both sizes equal, but read() changes only m_size, so they can differ here.
    if (m_cellMap.builtFor() != m_size)
        rebuildCells(0, {});
    for (const auto &[cell, entries] : m_cellMap.inBounds()) {
        for (const PixelCellMap::Entry &entry : entries)
            BitVector::set(elements, entry.elementId, false);
    }
}

// When the matrix has a name, the flag is set to false. A nameless matrix with number 3 gives
// "Pixel Matrix 3" before translation.
QString pixelMatrixDisplayName(quint32 matrixId, bool *isDefault, quint32 databaseId)
{
    if (matrixId == Archive::noObjectId)
        return QString();
    const Archive::ObjectPtr object = Archive::getObject(PixelMatrix::arrayId, matrixId, databaseId);
    const auto *matrix = object.as<PixelMatrix>();
    if (!matrix)
        return QString();
    const bool madeUp = matrix->getName().isEmpty();
    if (isDefault)
        *isDefault = madeUp;
    if (!madeUp)
        return matrix->getName();
    return QCoreApplication::translate("QObject", "Pixel Matrix") + QLatin1Char(' ') +
           QString::number(matrix->getNumber());
}

} // namespace Forvane
