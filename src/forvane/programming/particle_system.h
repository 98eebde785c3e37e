#pragma once

#include "record_kit/record_base.h"
#include "record_kit/rgb_data.h"
#include "talvik_core/core/image.h"

#include <QByteArray>
#include <QPointF>
#include <QtGlobal>

#include <array>

namespace Forvane {

// The settings of the particle effect, kept by its preset. This system
// stores and copies them without interpreting them, so the fields carry
// their place in the stored order as their names.
class ParticleSystem : public StoredValue<TypeCode::ParticleSystem>
{
public:
    quint32 number1 = 2000;
    quint32 number2 = 2000;
    quint32 number3 = 20;
    quint16 number4 = 0;
    float float5 = 100.0f;
    RGBData colour7{0, 0, 0, 0, 128, RGBData::AllSet};
    QPointF point8;
    QPointF point9;
    std::array<float, 4> floats10to13{100.0f, 0.0f, 0.0f, 360.0f};
    QPointF point14;
    std::array<float, 8> floats15to22{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.15f, 0.75f, 0.0f};
    RGBData colour23;
    RGBData colour24;
    bool flag25 = false;
    quint16 number26 = 4;
    std::array<float, 3> floats27to29{0.2f, 0.0f, 0.75f};

    // The particle image (field 6). Copies share its pixels, as images do.
    const Image &image() const { return m_image; }
    void setImage(const Image &image);
    // The size and format as stored: they stay when the stored bytes could
    // not make an image, so that a record writes back what it read.
    qint32 imageWidth() const { return m_imageWidth; }
    qint32 imageHeight() const { return m_imageHeight; }
    quint32 imageFormat() const { return m_imageFormat; }
    // The bytes of the image's first plane; empty for a null image.
    QByteArray imageBytes() const;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ParticleSystem &a, const ParticleSystem &b);

private:
    // An image of the size and format made only when the bytes fill its
    // plane, so that a damaged size cannot claim memory the file does not
    // back; otherwise a null image.
    static Image imageFromBytes(qint32 width, qint32 height, quint32 format, const QByteArray &bytes);

    Image m_image;
    qint32 m_imageWidth = 0;
    qint32 m_imageHeight = 0;
    quint32 m_imageFormat = 0;
};

} // namespace Forvane
