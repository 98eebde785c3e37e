/*
 * Stores a particle effect's settings as a plain sequence of values and rebuilds its image from
 * the bytes of one plane. read() and write() must visit the fields in the same order, because
 * nothing here marks which value is which. The image's size and format are held beside the image:
 * setImage() copies them from it, while read() takes them from the stream and then tries to make
 * the image.
 */
#include "forvane/programming/particle_system.h"

#include "talvik_core/archive/stream.h"

#include <algorithm>
#include <cstring>

namespace Forvane {

ORVELLO_ATTACH_VALUE(ParticleSystem)

namespace {

// The flag came with this format.
constexpr quint16 particleFlagSince = 90;

} // namespace

void ParticleSystem::setImage(const Image &image)
{
    m_image = image;
    m_imageWidth = image.width();
    m_imageHeight = image.height();
    m_imageFormat = quint32(image.format());
}

QByteArray ParticleSystem::imageBytes() const
{
    const uint8_t *bits = m_image.constBits(0);
    if (m_image.isNull() || !bits)
        return {};
    return QByteArray(reinterpret_cast<const char *>(bits), qsizetype(m_image.byteCount(0)));
}

Image ParticleSystem::imageFromBytes(qint32 width, qint32 height, quint32 format, const QByteArray &bytes)
{
    // The format is passed on as a signed number, so a value above INT32_MAX is refused before the
    // cast. A width of at least 1 also keeps the row size, used as a divisor below, from being 0.
    if (format > quint32(INT32_MAX) || width <= 0 || height <= 0)
        return {};
    const int bitsPerPixel = Image::bitsPerPixel(qint32(format));
    if (bitsPerPixel == 0)
        return {};
    // Rows padded to 4 bytes, as the image lays them out.
    const qint64 bytesPerLine = ((qint64(width) * bitsPerPixel + 31) / 8) & ~qint64(3);
    // Dividing keeps a huge height from overflowing a product. Three pixels of 24 bits take (72 +
    // 31) / 8 = 12 bytes a row, so 47 bytes hold 3 rows and fail a height of 4.
    if (bytes.size() / bytesPerLine < height)
        return {};
    Image image(width, height, qint32(format));
    uint8_t *bits = image.bits(0);
    if (image.isNull() || !bits)
        return {};
    // Bounded by both sizes, so surplus bytes are ignored.
    const qint64 count = std::min<qint64>(image.byteCount(0), bytes.size());
    std::memcpy(bits, bytes.constData(), size_t(count));
    return image;
}

void ParticleSystem::read(InStream &in)
{
    in.read(number1).read(number2).read(number3).read(number4).read(float5);
    in.read(m_imageWidth).read(m_imageHeight).read(m_imageFormat);
    const QByteArray bytes = in.read<QByteArray>();
    m_image = imageFromBytes(m_imageWidth, m_imageHeight, m_imageFormat, bytes);
    readChannelColour(in, colour7);
    in.read(point8).read(point9);
    for (float &value : floats10to13)
        in.read(value);
    in.read(point14);
    for (float &value : floats15to22)
        in.read(value);
    readChannelColour(in, colour23);
    readChannelColour(in, colour24);
    // Cleared first, so that a reused object read from a format before 90 does not keep its
    // earlier flag.
    flag25 = false;
    in.readSince(particleFlagSince, flag25);
    in.read(number26);
    for (float &value : floats27to29)
        in.read(value);
}

void ParticleSystem::write(OutStream &out) const
{
    out.write(number1).write(number2).write(number3).write(number4).write(float5);
    out.write(m_imageWidth).write(m_imageHeight).write(m_imageFormat).write(imageBytes());
    writeChannelColour(out, colour7);
    out.write(point8).write(point9);
    for (float value : floats10to13)
        out.write(value);
    out.write(point14);
    for (float value : floats15to22)
        out.write(value);
    writeChannelColour(out, colour23);
    writeChannelColour(out, colour24);
    out.write(flag25).write(number26);
    for (float value : floats27to29)
        out.write(value);
}

// Images compare by their bytes, so two separately loaded copies of one picture are equal.
bool operator==(const ParticleSystem &a, const ParticleSystem &b)
{
    return a.number1 == b.number1 && a.number2 == b.number2 && a.number3 == b.number3 && a.number4 == b.number4 &&
           a.float5 == b.float5 && a.m_imageWidth == b.m_imageWidth && a.m_imageHeight == b.m_imageHeight &&
           a.m_imageFormat == b.m_imageFormat && a.imageBytes() == b.imageBytes() && a.colour7 == b.colour7 &&
           a.point8 == b.point8 && a.point9 == b.point9 && a.floats10to13 == b.floats10to13 && a.point14 == b.point14 &&
           a.floats15to22 == b.floats15to22 && a.colour23 == b.colour23 && a.colour24 == b.colour24 &&
           a.flag25 == b.flag25 && a.number26 == b.number26 && a.floats27to29 == b.floats27to29;
}

} // namespace Forvane
