/*
 * Reads and writes module records in a versioned stream and answers lookups from a type key to a
 * trigger template. Reading tests the stream's version field by field and brings older trigger
 * templates up to the present form, while writing has no such tests and puts out the full layout.
 * A lookup runs from key to template index in one map, then into the category's list in the
 * configuration. A second map leads back from category and index to type id, and setTypeIndex
 * fills both.
 */
#include "forvane/io_modules/io_module.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_RECORD(IoModule)
ORVELLO_ATTACH_VALUE(IoMContributor)
ORVELLO_ATTACH_VALUE(IoMPackage)
ORVELLO_ATTACH_VALUE(IoMConfiguration)

namespace {

// Four uint32 values of which only the low bytes count; a fourth byte that
// names no qualifier kind is dropped as the version's own byte form does.
SoftwareVersion readVersion(InStream &in)
{
    // The first value read lands in byte 0 and the fourth in byte 3, matching the order in which
    // writeVersion sends them.
    QByteArray bytes(4, '\0');
    for (char &byte : bytes)
        byte = char(in.readUInt32() & 0xFF);
    return SoftwareVersion::fromByteArray(bytes);
}

void writeVersion(OutStream &out, SoftwareVersion version)
{
    // The low byte goes first, each widened to a uint32: a packed value of 0x04030201 is written
    // as 1, 2, 3, 4, which takes 16 bytes in the stream.
    const quint32 packed = version.packed();
    for (int shift = 0; shift < 32; shift += 8)
        out.writeUInt32((packed >> shift) & 0xFF);
}

void setPropertyFlags(IoMTriggerConditionActionTemplate &entry)
{
    for (IoMPropertyTemplate &property : entry.propertyTemplates)
        property.flag = true;
}

// Maps the categories that have a kind onto it, so 17 gives 1; a category outside 16 to 18 gives
// noKind.
quint8 kindOfCategory(quint32 category)
{
    switch (category) {
    case 16: return 0;
    case 17: return 1;
    case 18: return 2;
    default: return IoMTriggerConditionActionTemplate::noKind;
    }
}

} // namespace

void IoMContributor::read(InStream &in)
{
    in.read(name).read(detail);
    url = QUrl::fromEncoded(in.readByteArray(), QUrl::TolerantMode);
}

void IoMContributor::write(OutStream &out) const
{
    out.write(name).write(detail).write(url.toEncoded(QUrl::FullyEncoded));
}

void IoMPackage::read(InStream &in)
{
    // The order is that of the stream, not of the members: text2 and text3 come last although they
    // are declared before text4. Below version 130 textSet, and below 300 text2 and text3, keep
    // what the object already held.
    in.read(id);
    version = readVersion(in);
    secondVersion = readVersion(in);
    in.read(number).read(name).read(text1).read(mainContributor).read(contributors).read(text4).read(text5);
    in.readSince(150, text6);
    if (in.since(130))
        readStringSet(in, textSet);
    if (in.since(300))
        in.read(text2).read(text3);
}

void IoMPackage::write(OutStream &out) const
{
    // Must keep the order of read(). As no version is tested here, the result reads back correctly
    // only under a version that has all the fields, 300 or later.
    out.write(id);
    writeVersion(out, version);
    writeVersion(out, secondVersion);
    out.write(number).write(name).write(text1).write(mainContributor).write(contributors).write(text4).write(text5);
    out.write(text6);
    writeStringSet(out, textSet);
    out.write(text2).write(text3);
}

const IoMConfiguration::TriggerTemplates &IoMConfiguration::triggerTemplates(quint32 category) const
{
    // The static list gives the returned reference something lasting to point at when the category
    // is absent. Using find() also keeps a mere question from adding an empty category.
    static const TriggerTemplates none;
    const auto found = m_triggerTemplates.find(category);
    return found == m_triggerTemplates.end() ? none : found->second;
}

void IoMConfiguration::setTriggerTemplates(quint32 category, const TriggerTemplates &templates)
{
    // Replaces the whole list. Type indices held by IoModule are positions in this list and are
    // not adjusted here.
    m_triggerTemplates[category] = templates;
}

void IoMConfiguration::read(InStream &in)
{
    in.read(m_name).read(m_firstPropertyTemplates);
    in.readSince(150, m_secondPropertyTemplates);
    in.read(m_triggerTemplates);
    // Has to run before the early return below, since files older than 150 need the conversion
    // too.
    convertOlderTriggerTemplates(in);
    if (in.before(150))
        return;
    in.read(m_flag);
    in.readSince(206, m_statusVariables);
    in.readSince(207, m_text);
}

// Older files knew a template's kind only from the list that held it, and
// marked the parameters of conditions (and, before 143, of actions) by
// their category alone.
void IoMConfiguration::convertOlderTriggerTemplates(const InStream &in)
{
    // From version 540 on, the kinds and flags are kept exactly as they were read.
    if (!in.before(540))
        return;
    for (auto &[category, templates] : m_triggerTemplates) {
        for (IoMTriggerConditionActionTemplate &entry : templates) {
            // Replaces whatever kind the entry has after reading. At version 500, for example,
            // entries of category 17 get kind 1 and flagged properties, while those of category 18
            // get kind 2 and keep their flags.
            entry.kind = kindOfCategory(category);
            if (category == 17)
                setPropertyFlags(entry);
        }
    }
    if (!in.before(143))
        return;
    // Looked up with find() so that a module without actions does not gain an empty list for
    // category 18, which would make it compare unequal to one that has none.
    const auto actions = m_triggerTemplates.find(18);
    if (actions == m_triggerTemplates.end())
        return;
    for (IoMTriggerConditionActionTemplate &entry : actions->second)
        setPropertyFlags(entry);
}

void IoMConfiguration::write(OutStream &out) const
{
    out.write(m_name).write(m_firstPropertyTemplates).write(m_secondPropertyTemplates).write(m_triggerTemplates);
    out.write(m_flag).write(m_statusVariables).write(m_text);
}

void IoModule::read(InStream &in)
{
    // The text is read even where it is not wanted, because its bytes are in the stream and the
    // package follows them.
    in.read(m_text);
    if (in.before(139))
        m_text.clear();
    in.read(m_package).read(m_configuration).read(m_typeIndices).read(m_typeIds);
    if (in.since(150))
        readNamedValues(in, m_values);
}

void IoModule::write(OutStream &out) const
{
    out.write(m_text).write(m_package).write(m_configuration).write(m_typeIndices).write(m_typeIds);
    writeNamedValues(out, m_values);
}

quint16 IoModule::typeIndex(const IoMTypeKey &key) const
{
    const auto found = m_typeIndices.find(key);
    return found == m_typeIndices.end() ? noIndex : found->second;
}

quint16 IoModule::typeId(quint32 category, quint16 index) const
{
    // Two steps, first the category's own map and then the index in it; a miss in either gives the
    // same noId.
    const auto byCategory = m_typeIds.find(category);
    if (byCategory == m_typeIds.end())
        return IoMTypeKey::noId;
    const auto found = byCategory->second.find(index);
    return found == byCategory->second.end() ? IoMTypeKey::noId : found->second;
}

quint16 IoModule::setTypeIndex(const IoMTypeKey &key, quint16 index)
{
    m_typeIndices.insert_or_assign(key, index);
    // The subscript creates the category's inner map on first use. An index already taken there
    // passes to the new key's id.
    m_typeIds[key.category].insert_or_assign(index, key.id);
    return key.id;
}

quint16 &IoModule::typeIndexRef(const IoMTypeKey &key)
{
    // An existing index is left as it is. Writing through the reference changes only this map, so
    // typeId() does not see the new index. The reference ends when the entry goes, as in
    // clearTypeIndices().
    return m_typeIndices.try_emplace(key, quint16(0)).first->second;
}

void IoModule::clearTypeIndices()
{
    m_typeIndices.clear();
    m_typeIds.clear();
}

IoMTriggerConditionActionTemplate &IoModule::findTriggerTemplate(const IoMTypeKey &key)
{
    // Going through a const reference selects the const overload; a plain call would come back
    // here for ever. The cast is sound because this object is not const, and the shared empty list
    // is never handed out, since at() throws on it.
    const IoModule &self = *this;
    return const_cast<IoMTriggerConditionActionTemplate &>(self.findTriggerTemplate(key));
}

const IoMTriggerConditionActionTemplate &IoModule::findTriggerTemplate(const IoMTypeKey &key) const
{
    // at() tests the index; noIndex lies beyond every list.
    return m_configuration.triggerTemplates(key.category).at(typeIndex(key));
}

QString IoModule::triggerTemplateDisplayName(const IoMTypeKey &key) const
{
    // Throws std::out_of_range like the lookup itself when the key leads to no template.
    const QString &templateName = findTriggerTemplate(key).name;
    if (m_configuration.name().isEmpty())
        return templateName;
    return m_configuration.name() + QStringLiteral(": ") + templateName;
}

QVariant IoModule::value(const QString &name) const
{
    // An absent name gives an invalid QVariant, which differs from a stored empty text.
    const auto found = m_values.find(name);
    return found == m_values.end() ? QVariant() : found->second;
}

void IoModule::setValue(const QString &name, const QString &text)
{
    // The value is held as a string, whatever type the name had before.
    m_values.insert_or_assign(name, QVariant(text));
}

void IoModule::setValues(const NamedValues &values)
{
    // values() hands out a reference to this very map, so a caller may pass it straight back; the
    // copy is then skipped.
    if (&values != &m_values)
        m_values = values;
}

namespace {

NamedValues defaultValuesOf(const std::vector<IoMPropertyTemplate> &properties)
{
    NamedValues values;
    for (const IoMPropertyTemplate &property : properties)
        values.insert_or_assign(property.name, property.defaultValue());
    return values;
}

} // namespace

NamedValues IoModule::firstDefaultValues() const
{
    // Built anew on each call from the templates; the module's stored values are neither consulted
    // nor changed.
    return defaultValuesOf(m_configuration.firstPropertyTemplates());
}

NamedValues IoModule::secondDefaultValues() const
{
    return defaultValuesOf(m_configuration.secondPropertyTemplates());
}

} // namespace Forvane
