#pragma once

#include "record_kit/record_base.h"

#include <QUuid>
#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

namespace Forvane {

// A result rendered in advance: where its frames come from and the identities
// under which the rendered data is filed. Identity -1 names the current
// content; 0 to 39 are kept for the files' sake.
class FrameArray : public StoredRecord<FrameArray, TypeCode::FrameArray>
{
public:
    static constexpr quint32 arrayId = 9;
    static constexpr int firstIdentity = -1;
    static constexpr int lastIdentity = 39;
    static constexpr int identityCount = lastIdentity - firstIdentity + 1;
    // The arrays frames are rendered from.
    static constexpr qint32 pixelMatrixArray = 8;
    static constexpr qint32 recordingArray = 55;

    // Identity -1 new, no source.
    FrameArray();
    FrameArray(qint32 sourceArray, qint32 sourceObject);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Index -1 to 39.
    QUuid identity(int index) const;
    void renewIdentity(int index);
    void clearIdentity(int index);

    qint32 getSourceArray() const { return m_sourceArray; }
    qint32 getSourceObject() const { return m_sourceObject; }
    void setSource(qint32 array, qint32 object)
    {
        m_sourceArray = array;
        m_sourceObject = object;
    }

    friend bool operator==(const FrameArray &, const FrameArray &) = default;

private:
    void readWithoutSource(InStream &in);

    std::array<QUuid, identityCount> m_identities{};
    qint32 m_sourceArray = -1;
    qint32 m_sourceObject = -1;
};

} // namespace Forvane
