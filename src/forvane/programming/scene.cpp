#include "forvane/programming/scene.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>

#include <map>
#include <memory>

namespace Forvane {

ORVELLO_ATTACH_RECORD(StaticScene)
ORVELLO_ATTACH_RECORD(Scene)

// ---- StaticScene ----

namespace {

// The layouts a static scene went through, by format version.
// The number and name in one framed header from here on; before, the name
// then a 16-bit number.
constexpr quint16 framedHeaderVersion = 300;
// Before: one word that nothing keeps stands where the reference value is.
constexpr quint16 referenceValueVersion = 11;
// Up to here a second word that nothing keeps follows the reference value.
constexpr quint16 lastDroppedWordVersion = 18;
constexpr quint16 value16Version = 377;
// Before: the look's group count and size follow the look, and no DALI
// elements.
constexpr quint16 daliElementsVersion = 92;
// The look holds its own DALI elements from the next version on; up to here
// the scene kept them after the look.
constexpr quint16 lastSceneDaliElementsVersion = 501;
// The look reads its group count and size itself after this version.
constexpr quint16 lastSceneGroupValuesVersion = 183;
constexpr quint16 flagVersion = 300;

} // namespace

StaticScene::StaticScene()
{
    m_look.setFadeTime(0);
}

void StaticScene::read(InStream &in)
{
    readHeader(in);
    readReferenceValue(in);
    in.readRecord(m_look);
    if (in.before(daliElementsVersion)) {
        readGroupValues(in);
        return;
    }
    if (in.until(lastSceneDaliElementsVersion)) {
        readDaliElements(in);
        if (in.until(lastSceneGroupValuesVersion))
            readGroupValues(in);
    }
    in.readSince(flagVersion, m_flag);
}

void StaticScene::write(OutStream &out) const
{
    out.writeRecord(m_header);
    out.writeUInt32(m_referenceValue);
    out.writeInt16(m_value16);
    out.writeRecord(m_look);
    out.writeBool(m_flag);
}

void StaticScene::setName(const QString &name)
{
    m_header.name = toSingleLine(name);
}

void StaticScene::readHeader(InStream &in)
{
    if (in.since(framedHeaderVersion)) {
        in.readRecord(m_header);
        return;
    }
    const QString name = in.readString();
    const quint16 number = in.readUInt16();
    m_header = UserObjectId(number, toSingleLine(name));
}

void StaticScene::readReferenceValue(InStream &in)
{
    if (in.before(referenceValueVersion)) {
        skipValue<quint32>(in);
        return;
    }
    m_referenceValue = in.readUInt32();
    if (in.until(lastDroppedWordVersion)) {
        skipValue<quint32>(in);
        return;
    }
    in.readSince(value16Version, m_value16);
}

void StaticScene::readGroupValues(InStream &in)
{
    m_look.setGroupCount(in.readUInt16());
    m_look.setGroupSize(in.readUInt16());
}

// The DALI elements of these files belong to the look, which could not hold
// them yet: the repairs after loading move them there from the load's
// legacy data.
void StaticScene::readDaliElements(InStream &in)
{
    Look::DaliElements elements;
    in.read(elements);
    handToLegacyData(in, [&](LegacyStreamedData &data, quint32 objectId) {
        std::map<quint32, std::shared_ptr<DaliEl>> shared;
        for (auto &[key, element] : elements)
            shared.emplace(key, std::make_shared<DaliEl>(std::move(element)));
        data.sceneDaliElements[objectId] = std::move(shared);
    });
}

// ---- Scene ----

void Scene::read(InStream &in)
{
    if (in.since(tagsFirstVersion))
        TaggableObject::read(in);
    in.readRecord(m_header);
    m_kind = in.readUInt8();
    in.readRecord(m_location);
    m_targetValue = in.readUInt32();
    m_flag = in.readBool();
    if (in.before(tagsFirstVersion))
        TaggableObject::read(in);
}

void Scene::write(OutStream &out) const
{
    TaggableObject::write(out);
    out.writeRecord(m_header);
    out.writeUInt8(m_kind);
    out.writeRecord(m_location);
    out.writeUInt32(m_targetValue);
    out.writeBool(m_flag);
}

void Scene::setName(const QString &name)
{
    m_header.name = toSingleLine(name);
}

QString Scene::typeName(Type kind)
{
    switch (kind) {
    case Static: return QCoreApplication::translate("Scene::Type", "Static");
    case Dynamic: return QCoreApplication::translate("Scene::Type", "Dynamic");
    case Timeline: return QCoreApplication::translate("Scene::Type", "Timeline");
    default: return QString();
    }
}

// ---- numbers in UUIDs ----

namespace {

// The first four bytes of the form, read big-endian.
constexpr quint32 numberUuidMark = 0x30;

} // namespace

QUuid numberToUuid(quint32 number)
{
    QByteArray bytes = QByteArray::fromHex("00000030000080008000000000000000");
    qToBigEndian(number, bytes.data() + 12);
    return QUuid::fromRfc4122(bytes);
}

qint32 uuidToNumber(const QUuid &uuid)
{
    const QByteArray bytes = uuid.toRfc4122();
    if (qFromBigEndian<quint32>(bytes.constData()) != numberUuidMark)
        return -1;
    return qint32(qFromBigEndian<quint32>(bytes.constData() + 12));
}

} // namespace Forvane
