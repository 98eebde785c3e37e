#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/core/image.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QtGlobal>

class InStream;
class OutStream;

namespace Forvane {

// The mask of an output area: nothing, a mask described by two parameters, or
// one made from an image file. The mask itself is an 8-bit bitmap of the
// owner's size; the stored form carries no size, so the owner passes its size
// to both read and write.
class OutputMask : public StoredValue<TypeCode::OutputMask>
{
public:
    enum Kind : quint8 {
        NoMask = 0,
        ParameterMask = 1,
        ImageMask = 2,
    };

    OutputMask() = default;
    // Copies own their bitmap: Image handles share pixels, and an edited
    // clone must never write into the committed record's mask.
    OutputMask(const OutputMask &other);
    OutputMask &operator=(const OutputMask &other);
    OutputMask(OutputMask &&) noexcept = default;
    OutputMask &operator=(OutputMask &&) noexcept = default;

    quint8 kind = NoMask;
    bool flag = false;
    quint8 param1 = 0;
    quint8 param2 = 0;
    QString imagePath;
    QUuid resourceKey;
    Image bitmap;

    void clear();
    // Kind 1 with the parameters, a fully set bitmap of the size.
    void setParameterMask(const QSize &targetSize, quint8 first, quint8 second);
    // Kind 2, a fully set bitmap of the size.
    void setImageMask(const QSize &targetSize);
    // Brings the bitmap to the owner's new size, keeping the pixels that
    // still lie inside; new pixels are 0. A mask of kind 0 is left alone.
    void fitTo(const QSize &targetSize);

    bool hasBitmapData() const { return kind == ParameterMask || kind == ImageMask; }

    // Unframed. The bitmap part always holds exactly the bytes of a bitmap of
    // ownerSize, whatever the bitmap in memory holds, so the stream stays in
    // step with the reader.
    void write(OutStream &out, const QSize &ownerSize) const;
    void read(InStream &in, const QSize &ownerSize);
    // Framed by 402.
    void writeFramed(OutStream &out, const QSize &ownerSize) const;
    void readFramed(InStream &in, const QSize &ownerSize);

    // The bitmap's byte count for a size: height times the row length padded
    // to 4 bytes; 0 when either dimension is not positive.
    static qint64 bitmapByteCount(const QSize &size);

    // Written out because an Image handle has no comparison: bitmaps compare
    // by their pixels.
    friend bool operator==(const OutputMask &a, const OutputMask &b);

private:
    void makeFilledBitmap(const QSize &targetSize);
};

// The geometric part that content targets and adjustments share.
class HdyTargetBase
{
public:
    HdyTargetBase() = default;

    const QSize &getSize() const { return m_size; }
    // The mask's bitmap follows the size, so the mask keeps matching its
    // owner.
    void setSize(const QSize &size);
    qint32 getRotation() const { return m_rotation; }
    void setRotation(qint32 rotation) { m_rotation = rotation; }
    const QPointF &getPosition() const { return m_position; }
    void setPosition(const QPointF &position) { m_position = position; }
    const OutputMask &getMask() const { return m_mask; }
    OutputMask &mask() { return m_mask; }
    void setMask(const OutputMask &mask) { m_mask = mask; }

    friend bool operator==(const HdyTargetBase &, const HdyTargetBase &) = default;

protected:
    // Files of format version 174 and older stored the centre, not the
    // top-left corner.
    void moveFromCentredPosition();

    QSize m_size{-1, -1};
    qint32 m_rotation = 0;
    QPointF m_position;
    OutputMask m_mask;
};

} // namespace Forvane
