#pragma once

#include "record_kit/layout_properties.h"
#include "record_kit/record_base.h"
#include "scheduling/event/location_data.h"

#include <QByteArray>
#include <QString>

#include <memory>

class AstronomicalEventCalculator;

namespace Forvane {

// The project-wide settings of an imported project: names and notes, option
// flags, the site and its date conventions, the controller the override page
// addresses, display formats and the default canvas. Each imported project
// database holds one, object 0 of array 0. Fields the system only stores and
// copies carry the names of their places.
class ProjectProperties : public StoredRecord<ProjectProperties, TypeCode::ProjectProperties>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 0;
    static constexpr quint32 defaultOptionFlags = 0x182;

    // The record a loaded project that lacks one gets: the defaults with a
    // fresh text key.
    static std::unique_ptr<ProjectProperties> createForProject();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // The name, or the fallback name when the name is empty.
    QString getDisplayName() const;

    const QString &getFallbackName() const { return m_fallbackName; }
    void setFallbackName(const QString &name) { m_fallbackName = name; }
    quint32 getTextKey() const { return m_textKey; }
    void setTextKey(quint32 key) { m_textKey = key; }
    const QString &getName() const { return m_name; }
    // Names are kept on one line.
    void setName(const QString &name);
    const QString &getSecondName() const { return m_secondName; }
    void setSecondName(const QString &name);
    const QString &getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    // Name and second name on one line each; the notes as given.
    void setTexts(const QString &name, const QString &secondName, const QString &notes);

    quint32 getOptionFlags() const { return m_optionFlags; }
    void setOptionFlags(quint32 flags) { m_optionFlags = flags; }
    quint32 getOptionWord() const { return m_optionWord; }
    void setOptionWord(quint32 word) { m_optionWord = word; }

    const LocationData &getSiteLocation() const { return m_siteLocation; }
    void setSiteLocation(const LocationData &location) { m_siteLocation = location; }
    const LocaleData &getLocale() const { return m_locale; }
    void setLocale(const LocaleData &locale) { m_locale = locale; }

    // Object id of the controller that the override page sends playlist
    // commands to; noObjectId for none.
    quint32 getControllerId() const { return m_controllerId; }
    void setControllerId(quint32 id) { m_controllerId = id; }
    quint32 getWord11() const { return m_word11; }
    void setWord11(quint32 value) { m_word11 = value; }
    bool getSwitch12() const { return m_switch12; }
    void setSwitch12(bool value) { m_switch12 = value; }
    qint32 getValue13() const { return m_value13; }
    void setValue13(qint32 value) { m_value13 = value; }

    // strftime patterns.
    const QString &getTimeFormat() const { return m_timeFormat; }
    void setTimeFormat(const QString &format) { m_timeFormat = format; }
    const QString &getDateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }

    // ARGB.
    quint32 getFirstColour() const { return m_firstColour; }
    void setFirstColour(quint32 colour) { m_firstColour = colour; }
    quint32 getSecondColour() const { return m_secondColour; }
    void setSecondColour(quint32 colour) { m_secondColour = colour; }
    quint16 getCount18() const { return m_count18; }
    void setCount18(quint16 value) { m_count18 = value; }
    quint16 getCount19() const { return m_count19; }
    void setCount19(quint16 value) { m_count19 = value; }
    const QString &getText20() const { return m_text20; }
    void setText20(const QString &text) { m_text20 = text; }
    const QString &getText21() const { return m_text21; }
    void setText21(const QString &text) { m_text21 = text; }
    const QString &getText22() const { return m_text22; }
    void setText22(const QString &text) { m_text22 = text; }
    const QString &getText23() const { return m_text23; }
    void setText23(const QString &text) { m_text23 = text; }

    // The protected text is stored scrambled, keyed by the text key.
    QString getProtectedText() const;
    void setProtectedText(const QString &text);
    const QByteArray &getProtectedBytes() const { return m_protectedText; }

    const LayoutProperties &getLayout() const { return m_layout; }
    void setLayout(const LayoutProperties &layout) { m_layout = layout; }

    // Every stored field; the object id does not take part.
    friend bool operator==(const ProjectProperties &, const ProjectProperties &) = default;

private:
    void readOptionFlags(InStream &in);
    void readLegacySite(InStream &in);

    QString m_fallbackName;
    quint32 m_textKey = 0;
    QString m_name;
    QString m_secondName;
    QString m_notes;
    quint32 m_optionFlags = defaultOptionFlags;
    quint32 m_optionWord = 0;
    LocationData m_siteLocation;
    LocaleData m_locale;
    quint32 m_controllerId = Archive::noObjectId;
    quint32 m_word11 = 0;
    bool m_switch12 = false;
    qint32 m_value13 = 0;
    QString m_timeFormat = QStringLiteral("%X");
    QString m_dateFormat = QStringLiteral("%x");
    quint32 m_firstColour = 0xFFFF0000u;
    quint32 m_secondColour = 0xFF0000FFu;
    quint16 m_count18 = 2;
    quint16 m_count19 = 0;
    QString m_text20;
    QString m_text21;
    QString m_text22;
    QString m_text23;
    QByteArray m_protectedText;
    LayoutProperties m_layout;
};

// Sets the calculator to the site of the project properties of a database as
// the calling thread sees them. A database without project properties leaves
// the calculator without a site and gives false.
bool setLocationFromProject(AstronomicalEventCalculator &calculator, quint32 databaseId);

} // namespace Forvane
