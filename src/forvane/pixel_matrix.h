#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/containers/bit_vector.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Forvane {

// A cell of a pixel matrix. Cells order by row, then column.
struct PixelCell
{
    qint32 x = 0;
    qint32 y = 0;

    friend bool operator==(const PixelCell &, const PixelCell &) = default;
    friend std::strong_ordering operator<=>(const PixelCell &a, const PixelCell &b)
    {
        if (const auto byRow = a.y <=> b.y; byRow != 0)
            return byRow;
        return a.x <=> b.x;
    }
};

// What is placed: a whole fixture (element id -1) or one of its elements.
// Keys order by fixture id, then element id, both unsigned, so a fixture's
// whole-fixture placement sorts after its element placements.
struct PixmatFixtureKey
{
    quint32 fixtureId = Archive::noObjectId;
    quint32 elementId = Archive::noObjectId;

    bool isWholeFixture() const { return elementId == Archive::noObjectId; }

    friend auto operator<=>(const PixmatFixtureKey &, const PixmatFixtureKey &) = default;
};

// What the cell map needs to know of a fixture and its fixture model. The
// fixture records provide it through PixmatFixtureSource; until a source is
// installed every fixture counts as missing.
struct PixmatFixtureShape
{
    // The model's pixels in pixel order, x and y in 16.16 fixed point.
    std::vector<QPoint> pixelPositions;
    // The model's pixel extent.
    double extentWidth = 65537.0 / 65536.0;
    double extentHeight = 65537.0 / 65536.0;
    // The fixture's element ids, one per pixel, in pixel order.
    std::vector<quint32> elementIds;
};

class PixmatFixtureSource
{
public:
    virtual ~PixmatFixtureSource();
    // The fixture (array 2) and its model (array 34) as the calling thread
    // sees them, its own edits first; none when either is missing.
    virtual std::optional<PixmatFixtureShape> fixtureShape(quint32 databaseId, quint32 fixtureId) const = 0;
    // Whether the element's function in the fixture model carries flag bit
    // 0x10.
    virtual bool isElementFlagged(quint32 databaseId, quint32 fixtureId, quint32 elementId) const = 0;
};

// The fixture library installs its source once at start-up; null removes it.
void setPixmatFixtureSource(std::shared_ptr<const PixmatFixtureSource> source);
std::shared_ptr<const PixmatFixtureSource> pixmatFixtureSource();

// One placement on a pixel matrix. Its cells (one per fixture pixel) are
// derived and cached; a placement that is new, read, moved or rotated is
// stale until its cells are computed again.
class PixmatFixtureInfo : public StoredValue<TypeCode::PixmatFixtureInfo>
{
public:
    PixmatFixtureInfo() = default;
    PixmatFixtureInfo(PixmatFixtureKey key, const QPoint &position, quint16 rotation = 0);

    PixmatFixtureKey key() const { return {fixtureId, elementId}; }

    const QPoint &getPosition() const { return m_position; }
    void setPosition(const QPoint &position);
    quint16 getRotation() const { return m_rotation; }
    void setRotation(quint16 rotation);
    bool isStale() const { return m_stale; }
    void markStale() { m_stale = true; }

    // The cells, computed first when stale.
    const std::vector<PixelCell> &pixels(quint32 databaseId = 0) const;
    // The element id of pixel i; the pairs beyond the shorter of the
    // fixture's element list and the model's pixel list have none.
    const std::vector<quint32> &pixelElements(quint32 databaseId = 0) const;
    // (min x, min y), (max x, max y) over the cached cells; the empty marker
    // (INT_MAX, INT_MAX), (INT_MIN, INT_MIN) when there are none.
    std::pair<QPoint, QPoint> bounds() const;

    void read(InStream &in);
    void write(OutStream &out) const;

    // Ids, position, rotation and cells (computed first when stale). Written
    // out so that a stale cache never makes two equal placements differ.
    friend bool operator==(const PixmatFixtureInfo &a, const PixmatFixtureInfo &b);

    quint32 fixtureId = Archive::noObjectId;
    quint32 elementId = Archive::noObjectId;

private:
    void recompute(quint32 databaseId) const;

    QPoint m_position;
    quint16 m_rotation = 0;
    mutable std::vector<PixelCell> m_pixels;
    mutable std::vector<quint32> m_pixelElements;
    mutable bool m_stale = true;
};

// The rotation factors of the placement rule: sine and cosine divided by the
// larger of their absolute values, in single precision.
struct PixmatRotationFactors
{
    float sine = 0.0f;
    float cosine = 1.0f;
};
PixmatRotationFactors pixmatRotationFactors(quint16 degrees);
// The cells of a fixture model's pixels placed at a position and rotation;
// none when a cell would lie outside the 32-bit coordinates.
std::vector<PixelCell> placePixmatPixels(const PixmatFixtureShape &shape, const QPoint &position, quint16 degrees);

// The cells that the placements of a matrix cover, in memory only. Cells
// inside the built-for size and outside it are kept apart; nothing is
// dropped, so growing the grid brings outside cells in.
class PixelCellMap
{
public:
    struct Entry
    {
        quint32 fixtureId = Archive::noObjectId;
        quint32 elementId = Archive::noObjectId;
        // Whether the entry counts towards the flagged count; remembered so
        // that removal lowers the count by what adding raised it.
        bool flagged = false;
    };
    using Cells = std::map<PixelCell, std::vector<Entry>>;

    explicit PixelCellMap(const QSize &builtFor = QSize(-1, -1)) : m_builtFor(builtFor) {}

    const Cells &inBounds() const { return m_inBounds; }
    const Cells &outOfBounds() const { return m_outOfBounds; }
    const QSize &builtFor() const { return m_builtFor; }
    int flaggedCount() const { return m_flaggedCount; }
    int cellCount() const { return int(m_inBounds.size() + m_outOfBounds.size()); }

    void reset(const QSize &size);
    void add(const PixelCell &cell, const Entry &entry);
    // Removes the first entry with the entry's ids from the cell; false when
    // there is none.
    bool remove(const PixelCell &cell, quint32 fixtureId, quint32 elementId);
    // Moves every cell between the two maps as the new size asks.
    void repartition(const QSize &size);

    // The entries of a cell, wherever it lies; null when the cell is empty.
    const std::vector<Entry> *entriesAt(const PixelCell &cell) const;
    bool isInBounds(const PixelCell &cell) const;

private:
    Cells &mapFor(const PixelCell &cell) { return isInBounds(cell) ? m_inBounds : m_outOfBounds; }

    Cells m_inBounds;
    Cells m_outOfBounds;
    QSize m_builtFor;
    int m_flaggedCount = 0;
};

// A grid of cells onto which fixtures are laid out pixel by pixel, so that a
// video-like frame can drive them. Array 8 of an imported project.
class PixelMatrix : public StoredRecord<PixelMatrix, TypeCode::PixelMatrix>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 8;

    using ElementFilter = std::function<bool(quint32 elementId)>;
    using Placements = std::map<PixmatFixtureKey, PixmatFixtureInfo>;

    PixelMatrix();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint32 getOptionValue() const { return m_optionValue; }
    void setOptionValue(quint32 value) { m_optionValue = value; }

    const QSize &getSize() const { return m_size; }
    // Stores the size and moves cells between inside and outside.
    void setSize(const QSize &size);
    const Placements &getPlacements() const { return m_placements; }
    const PixelCellMap &getCellMap() const { return m_cellMap; }
    int cellCount() const { return m_cellMap.cellCount(); }

    // The key must be absent; a placement of a present key is ignored.
    void addFixture(const PixmatFixtureInfo &info);
    void removeFixture(const PixmatFixtureKey &key);
    // Null when absent.
    const PixmatFixtureInfo *findFixture(const PixmatFixtureKey &key) const;
    // A copy; when absent, a stale placement with both ids -1.
    PixmatFixtureInfo fixtureInfo(const PixmatFixtureKey &key) const;
    // The placements of the key's fixture whose element id equals the key's
    // or names an element, in set order.
    std::vector<PixmatFixtureInfo> fixturesMatching(const PixmatFixtureKey &key) const;
    void moveFixtures(const std::vector<PixmatFixtureKey> &keys, const QPoint &offset);
    // A placement of a single cell has nothing to turn and stays as it is.
    void setFixtureRotation(const PixmatFixtureKey &key, quint16 degrees);
    // The union of the placements' cell bounds; placements without cells
    // take no part. Null without placements.
    QRect pixelBounds() const;
    // Moves the placements so that the rectangle's top-left becomes (0, 0)
    // and takes the rectangle's size.
    void cropTo(const QRect &rect);
    // Size -1 x -1, no placements, an empty cell map.
    void reset();

    void rebuildCells(quint32 databaseId = 0, const ElementFilter &filter = {});
    // Rebuilds the cell map of every matrix of the database, each taken for
    // edit in the calling thread's transaction.
    static void rebuildAllCells(quint32 databaseId = 0, const ElementFilter &filter = {});
    // Sets the bit of every element that lies on a cell inside the grid,
    // rebuilding the cell map first when the size changed since it was
    // built. The caller sizes the set (to the element array's capacity): an
    // element id from a damaged file must not grow it to billions of bits.
    void markCoveredElements(BitSet &elements);

    // Written out because the cell map is no field: it is built from the
    // placements and the fixtures' shapes.
    friend bool operator==(const PixelMatrix &a, const PixelMatrix &b)
    {
        return a.m_header == b.m_header && a.m_size == b.m_size && a.m_placements == b.m_placements &&
               a.m_optionValue == b.m_optionValue;
    }

private:
    void addCells(const PixmatFixtureInfo &info, quint32 databaseId, const ElementFilter &filter);
    void removeCells(const PixmatFixtureInfo &info);
    void moveCells(const PixmatFixtureInfo &info, const QPoint &offset);

    QSize m_size{50, 50};
    Placements m_placements;
    quint32 m_optionValue = 4; // stored from format version 26
    PixelCellMap m_cellMap{QSize(50, 50)};
};

// The matrix's name, or the translated "Pixel Matrix" and its number when the
// name is empty (then *isDefault is set). Empty for id -1 and for a missing
// matrix, whose flag is left alone.
QString pixelMatrixDisplayName(quint32 matrixId, bool *isDefault = nullptr, quint32 databaseId = 0);

} // namespace Forvane
