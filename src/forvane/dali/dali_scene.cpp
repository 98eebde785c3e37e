/*
 * Stores DALI scenes, as a name and a map from key to level, and the project's emergency test
 * settings, each read in the order it was written.
 */
#include "forvane/dali/dali_scene.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(DaliScene)
ORVELLO_ATTACH_RECORD(DaliProjectProperties)
ORVELLO_ATTACH_RECORD(DaliSceneDirectory)

void DaliScene::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

quint8 DaliScene::level(quint32 key) const
{
    // Uses find() because operator[] would insert the key; a stored level of 255 looks the same as
    // a missing one.
    const auto it = m_levels.find(key);
    return it == m_levels.end() ? noLevel : it->second;
}

void DaliScene::read(InStream &in)
{
    in.read(m_name);
    readIntByteMap(in, m_levels);
}

void DaliScene::write(OutStream &out) const
{
    out.write(m_name);
    writeIntByteMap(out, m_levels);
}

void DaliProjectProperties::read(InStream &in)
{
    in.read(m_testSettings);
}

void DaliProjectProperties::write(OutStream &out) const
{
    out.write(m_testSettings);
}

} // namespace Forvane
