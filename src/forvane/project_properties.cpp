/*
 * Keeps the descriptive data of a project: names, notes, options, site, locale and a text held in
 * scrambled form. Loading follows the order used for saving, with format checks around fields that
 * came later and conversions for values whose meaning changed. The scrambled text depends on the
 * key stored with it, so the two must stay together. A helper at the end passes the site of a
 * stored project to the astronomical calculator.
 */
#include "forvane/project_properties.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/core/file_utils.h"

#include <QRandomGenerator>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ProjectProperties)

namespace {

// The option flags grew from 8 to 16 bits, and bit 0x100 became a default
// that older files lacked.
quint32 convertProjectOptionFlags(quint32 flags, quint16 version)
{
    if (version <= 693) {
        // A value with all eight old bits set is widened so that the upper eight are set too. Any
        // other value only gains the new default: 0x0F becomes 0x10F, while 0xFF becomes 0xFFFF.
        if (flags == 0xFF)
            flags = 0xFFFF;
        return flags | 0x100;
    }
    if (version <= 713)
        return flags | 0x100;
    return flags;
}

QByteArray scrambledProtectedBytes(const QByteArray &bytes, quint32 key, bool forward)
{
    QByteArray result(bytes.size(), Qt::Uninitialized);
    // The routines take a pointer to their state, so they work on a copy and the caller's key
    // stays usable for the next call.
    std::uint32_t state = key;
    if (forward)
        FileUtils::scramble(std::size_t(bytes.size()), bytes.constData(), result.data(), &state);
    else
        FileUtils::unscramble(std::size_t(bytes.size()), bytes.constData(), result.data(), &state);
    return result;
}

} // namespace

std::unique_ptr<ProjectProperties> ProjectProperties::createForProject()
{
    auto properties = std::make_unique<ProjectProperties>();
    // Drawn before any protected text is set. Changing the key later would leave text that is
    // already scrambled unreadable.
    properties->m_textKey = QRandomGenerator::system()->generate();
    return properties;
}

void ProjectProperties::write(OutStream &out) const
{
    out.write(m_fallbackName).write(m_textKey).write(m_name).write(m_secondName).write(m_notes);
    out.write(m_optionFlags).write(m_optionWord);
    out.writeRecord(m_siteLocation);
    out.writeRecord(m_locale);
    out.write(m_controllerId).write(m_word11).write(m_switch12).write(m_value13);
    out.write(m_timeFormat).write(m_dateFormat).write(m_firstColour).write(m_secondColour);
    out.write(m_count18).write(m_count19);
    out.write(m_text20).write(m_text21).write(m_text22).write(m_text23);
    out.write(m_protectedText);
    out.writeRecord(m_layout);
}

void ProjectProperties::read(InStream &in)
{
    in.read(m_fallbackName);
    // The key and the protected text entered the format together at 654, so an older file supplies
    // neither.
    in.readSince(654, m_textKey);
    in.read(m_name).read(m_secondName).read(m_notes);
    readOptionFlags(in);
    in.readSince(120, m_optionWord);
    if (in.since(406)) {
        in.readRecord(m_siteLocation);
        in.readRecord(m_locale);
    } else {
        readLegacySite(in);
    }
    in.read(m_controllerId).read(m_word11);
    in.readSince(190, m_switch12);
    in.readSince(22, m_value13);
    in.read(m_timeFormat).read(m_dateFormat).read(m_firstColour).read(m_secondColour);
    in.readSince(300, m_count18);
    in.readSince(100, m_count19);
    in.readSince(271, m_text20);
    in.readSince(271, m_text21);
    in.readSince(261, m_text22);
    in.readSince(259, m_text23);
    in.readSince(654, m_protectedText);
    in.readRecord(m_layout);
}

void ProjectProperties::readOptionFlags(InStream &in)
{
    // The conversion runs only on flags that came from the file; a format without them skips it.
    if (in.readSince(80, m_optionFlags))
        m_optionFlags = convertProjectOptionFlags(m_optionFlags, in.version());
}

// Before the site had a record of its own it stood inline, and the date
// conventions came from the computer that opened the file.
void ProjectProperties::readLegacySite(InStream &in)
{
    // Read directly rather than through readRecord, because the fields stand inline here.
    m_siteLocation.read(in);
    // The oldest files counted longitudes west positive.
    if (in.until(34))
        m_siteLocation.longitude.hemisphere = m_siteLocation.longitude.hemisphere == 0 ? 1 : 0;
    m_locale = LocaleData::fromSystemLocale();
}

QString ProjectProperties::getDisplayName() const
{
    return m_name.isEmpty() ? m_fallbackName : m_name;
}

void ProjectProperties::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

void ProjectProperties::setSecondName(const QString &name)
{
    m_secondName = toSingleLine(name);
}

void ProjectProperties::setTexts(const QString &name, const QString &secondName, const QString &notes)
{
    // Both names go through their setters to be reduced to a single line; the notes are stored
    // unchanged.
    setName(name);
    setSecondName(secondName);
    m_notes = notes;
}

QString ProjectProperties::getProtectedText() const
{
    if (m_protectedText.isEmpty())
        return {};
    return QString::fromUtf8(scrambledProtectedBytes(m_protectedText, m_textKey, false));
}

void ProjectProperties::setProtectedText(const QString &text)
{
    // Empty text is stored as empty bytes, which getProtectedText returns as an empty string
    // without unscrambling.
    if (text.isEmpty()) {
        m_protectedText.clear();
        return;
    }
    // Scrambling works on UTF-8 bytes, so the stored size counts bytes, not characters: a single
    // "é" takes two.
    m_protectedText = scrambledProtectedBytes(text.toUtf8(), m_textKey, true);
}

bool setLocationFromProject(AstronomicalEventCalculator &calculator, quint32 databaseId)
{
    const Archive::ObjectPtr object =
        Archive::getCurrentObject(ProjectProperties::arrayId, ProjectProperties::objectId, databaseId);
    const auto *properties = object.as<ProjectProperties>();
    // Without a properties object the calculator's location is cleared, so that it does not go on
    // using the site of an earlier project, and the caller gets false.
    if (!properties) {
        calculator.clearLocation();
        return false;
    }
    calculator.setLocation(properties->getSiteLocation());
    return true;
}

} // namespace Forvane
