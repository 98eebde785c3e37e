#include "forvane/interface/theme_record.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(Theme)

namespace {

// Up to 371 a theme carried a text and, before 355, a list of texts and a
// further text; from 355 a list of text-and-byte entries and a byte.
constexpr quint16 lastOldThemeVersion = 371;
constexpr quint16 firstEntryListVersion = 355;

void skipOldThemeFields(InStream &in)
{
    skipValue<QString>(in);
    if (in.before(firstEntryListVersion)) {
        skipValue<QStringList>(in);
        skipValue<QString>(in);
        return;
    }
    in.readFramed(TypeCode::Vector, [&] {
        // An entry is at least its tag, an empty text and a byte.
        const quint32 count = in.readCount(7);
        for (quint32 i = 0; i < count; ++i) {
            LegacyStreamedData::Value504 dropped;
            in.readFramed(TypeCode::LegacyStreamedDataValue504, [&] { readLegacyValue504(dropped, in); });
        }
    });
    skipValue<quint8>(in);
}

} // namespace

void Theme::read(InStream &in)
{
    in.read(uuid).read(number);
    if (in.until(lastOldThemeVersion))
        skipOldThemeFields(in);
}

void Theme::write(OutStream &out) const
{
    out.write(uuid).write(number);
}

} // namespace Forvane
