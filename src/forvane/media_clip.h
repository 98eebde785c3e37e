#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QUuid>

namespace Forvane {

// One item of media: a numbered, named entry that points at a media file.
// Both the location's media library (array 3) and each imported project
// (array 7) keep their clips in this record.
class MediaClip : public StoredRecord<MediaClip, TypeCode::MediaClip>, public NumberedNameHeader
{
public:
    static constexpr quint32 locationArrayId = 3;
    static constexpr quint32 projectArrayId = 7;

    MediaClip() = default;
    MediaClip(qint32 number, const QString &name) : NumberedNameHeader(number, name) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getSourcePath() const { return m_sourcePath; }
    void setSourcePath(const QString &path) { m_sourcePath = path; }
    const QUuid &getSourceResourceKey() const { return m_sourceResourceKey; }
    void setSourceResourceKey(const QUuid &key) { m_sourceResourceKey = key; }

    friend bool operator==(const MediaClip &, const MediaClip &) = default;

private:
    void readRetiredFields(InStream &in);

    QUuid m_sourceResourceKey;
    QString m_sourcePath;
};

} // namespace Forvane
