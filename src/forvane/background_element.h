#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

namespace Forvane {

// One image placed on the background of a plan canvas; the canvas lists its
// elements by object id.
class BackgroundElement : public StoredRecord<BackgroundElement, TypeCode::BackgroundElement>
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 51;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QUuid &getResourceKey() const { return m_resourceKey; }
    void setResourceKey(const QUuid &key) { m_resourceKey = key; }
    const QString &getImagePath() const { return m_imagePath; }
    void setImagePath(const QString &path) { m_imagePath = path; }
    double getScale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    const QPointF &getPosition() const { return m_position; }
    void setPosition(const QPointF &position) { m_position = position; }
    const QRectF &getRect() const { return m_rect; }
    void setRect(const QRectF &rect) { m_rect = rect; }
    quint8 getScaleMode() const { return m_scaleMode; }
    void setScaleMode(quint8 mode) { m_scaleMode = mode; }

    friend bool operator==(const BackgroundElement &, const BackgroundElement &) = default;

private:
    QUuid m_resourceKey;
    QString m_imagePath;
    double m_scale = 1.0;
    QPointF m_position;
    QRectF m_rect;
    quint8 m_scaleMode = 0;
};

} // namespace Forvane
