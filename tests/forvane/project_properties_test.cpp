/*
 * Covers the project properties record: its defaults, its round trip and clone, and above all how
 * bodies of older format versions are read. Stored holds one distinct value per field, storedAt
 * lays them out as a given version did, and readAt reads that body back under the same version and
 * checks that nothing is left over. The expectations then say for each field whether the stored
 * value, a converted one or a default must come out. Older bodies carry no locale, so
 * DefaultLocale fixes the process-wide default while those are read. The last test follows the
 * site from a project database into the astronomical calculator.
 */
#include "project/record_test_support.h"

#include "forvane/project_properties.h"
#include "record_kit/record_stream.h"
#include "orvello_test/record_streams.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "talvik_core/archive/archive_api.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Forvane;

using OrvelloTest::StreamForm;

namespace {

// The hemisphere of the longitude is 0 here, which matters for versions up to 34: their reader
// turns it into 1.
LocationData oslo()
{
    LocationData location;
    location.latitude = {0, 59, 54, 0};
    location.longitude = {0, 10, 45, 0};
    location.gmtOffset = 60;
    location.ruleName = QStringLiteral("EU");
    location.daylightOn = {3, 7, 0, 2, 60};
    location.daylightOff = {10, 7, 0, 2, 60};
    location.dstEnabled = true;
    return location;
}

// Distinct values for every field, as an older file would hold them.
struct Stored
{
    QString fallbackName = QStringLiteral("Fallback");
    quint32 textKey = 0x12345678;
    QString name = QStringLiteral("Stage");
    QString secondName = QStringLiteral("Second");
    QString notes = QStringLiteral("two\nlines");
    // Bit 0x100 is clear on purpose of the version checks: versions 80 to 713 read this back as
    // 0x8102, later ones as 0x8002.
    quint32 optionFlags = 0x8002;
    quint32 optionWord = 77;
    LocationData site = oslo();
    // Differs from the British conventions set in FieldsByFormatVersion in both members, so a
    // stored locale can't be mistaken for one taken from the computer.
    LocaleData locale{true, QStringLiteral("MM/dd/yyyy")};
    quint32 controllerId = 19;
    quint32 word11 = 11;
    bool switch12 = true;
    qint32 value13 = -13;
    QString timeFormat = QStringLiteral("%H:%M");
    QString dateFormat = QStringLiteral("%d.%m.%Y");
    quint32 firstColour = 0xFF112233;
    quint32 secondColour = 0xFF445566;
    quint16 count18 = 18;
    quint16 count19 = 19;
    QString texts[4] = {QStringLiteral("T20"), QStringLiteral("T21"), QStringLiteral("T22"), QStringLiteral("T23")};
    QByteArray protectedBytes = QByteArrayLiteral("\x01\x02\x03");
};

// A canvas without background in the form of the format version.
void writeLayoutAt(OutStream &out, quint16 version)
{
    out.beginRecord(LayoutProperties::staticTypeCode());
    out.writeSize(QSize(8000, 6000)).writeUInt32(0xFFFFFFFFu);
    if (version <= 12)
        out.writeString(QString()).writeUInt8(0);
    else if (version <= 61)
        out.writeUInt32(0xFFFFFFFFu).writeUInt8(0);
    else if (version <= 302)
        out.writeUuid(QUuid()).writeString(QString()).writeUInt8(0);
    else
        writeIntVector(out, {});
    out.writeBool(true).writeUInt32(0xFFA0A0A4u);
    // Up to 762 one number serves both directions: 240 has to read back as the point (240, 240)
    // and 4 as (4, 4). Later versions store the points themselves and one more flag.
    if (version <= 762)
        out.writeInt32(240).writeInt32(4);
    else
        out.writePoint(QPoint(240, 240)).writePoint(QPoint(4, 4)).writeBool(false);
    out.endRecord(LayoutProperties::staticTypeCode());
}

// The body of the record as a file of that format version holds it.
QByteArray storedAt(quint16 v, const Stored &s)
{
    return OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            out.writeString(s.fallbackName);
            if (v >= 654)
                out.writeUInt32(s.textKey);
            out.writeString(s.name).writeString(s.secondName).writeString(s.notes);
            if (v >= 80)
                out.writeUInt32(s.optionFlags);
            if (v >= 120)
                out.writeUInt32(s.optionWord);
            // Up to 405 the fields of the site stand directly in the body and no locale follows.
            // From 406 on both are records of their own.
            if (v >= 406) {
                out.writeRecord(s.site);
                out.writeRecord(s.locale);
            } else {
                s.site.write(out);
            }
            out.writeUInt32(s.controllerId).writeUInt32(s.word11);
            if (v >= 190)
                out.writeBool(s.switch12);
            if (v >= 22)
                out.writeInt32(s.value13);
            out.writeString(s.timeFormat).writeString(s.dateFormat);
            out.writeUInt32(s.firstColour).writeUInt32(s.secondColour);
            if (v >= 300)
                out.writeUInt16(s.count18);
            if (v >= 100)
                out.writeUInt16(s.count19);
            if (v >= 271)
                out.writeString(s.texts[0]).writeString(s.texts[1]);
            if (v >= 261)
                out.writeString(s.texts[2]);
            if (v >= 259)
                out.writeString(s.texts[3]);
            if (v >= 654)
                out.writeByteArray(s.protectedBytes);
            // The layout comes last, so a reader that goes wrong in it, or loses its place
            // earlier, tends to show in the leftover check of readAt.
            writeLayoutAt(out, v);
        },
        v);
}

// The version must be the one the body was built with, since the reader chooses the fields by it.
ProjectProperties readAt(quint16 version, const QByteArray &body)
{
    ProjectProperties properties;
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    properties.read(*in);
    // Matching values alone would not reveal a trailing field that was never read. A stream that
    // can't tell its remaining length counts as 0 and passes.
    EXPECT_EQ(in->bytesRemaining().value_or(0), 0) << "the whole body is read";
    return properties;
}

// A locale for the files whose date conventions come from the computer.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale takes the current default. Members are initialised before the
    // constructor body runs, so this keeps the old locale before setDefault replaces it.
    QLocale m_saved;
};

} // namespace

TEST(ProjectProperties, Defaults)
{
    registerArchiveTypes();
    // The object is made from its type code alone, which is why the types are registered first.
    const std::unique_ptr<Archive::ObjectBase> made = TypeRegistry::createObject(101);
    const auto *properties = dynamic_cast<const ProjectProperties *>(made.get());
    // The cast gives null both when nothing was created and when the code belongs to another type,
    // so this one check covers both.
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(properties->getTextKey(), 0u);
    // That is 0x100, 0x80 and 0x02 together. Files before version 80 store no flags and are
    // expected to end up with the same value.
    EXPECT_EQ(properties->getOptionFlags(), 0x182u);
    EXPECT_EQ(properties->getSiteLocation(), LocationData());
    EXPECT_FALSE(properties->getSiteLocation().isSet());
    EXPECT_EQ(properties->getLocale(), (LocaleData{false, QStringLiteral("dd/MM/yyyy")}));
    EXPECT_EQ(properties->getControllerId(), Archive::noObjectId);
    EXPECT_EQ(properties->getTimeFormat(), QStringLiteral("%X"));
    EXPECT_EQ(properties->getDateFormat(), QStringLiteral("%x"));
    EXPECT_EQ(properties->getFirstColour(), 0xFFFF0000u);
    EXPECT_EQ(properties->getSecondColour(), 0xFF0000FFu);
    EXPECT_EQ(properties->getCount18(), 2);
    EXPECT_EQ(properties->getLayout(), LayoutProperties());

    // Two projects created by the loader get keys of their own.
    EXPECT_NE(ProjectProperties::createForProject()->getTextKey(), ProjectProperties::createForProject()->getTextKey());
}

TEST(ProjectProperties, RoundTripAndClone)
{
    registerArchiveTypes();
    ProjectProperties properties;
    properties.setFallbackName(QStringLiteral("Fallback"));
    properties.setTextKey(99);
    // Name and second name are single-line: "Main\nstage" becomes "Main stage". The notes keep
    // their line break.
    properties.setTexts(QStringLiteral("Main\nstage"), QStringLiteral("B"), QStringLiteral("notes\nkept"));
    properties.setOptionFlags(0xABCD);
    properties.setSiteLocation(oslo());
    properties.setLocale({true, QStringLiteral("MM/dd/yyyy")});
    properties.setControllerId(4);
    properties.setSwitch12(true);
    properties.setValue13(-5);
    properties.setText23(QStringLiteral("t"));
    // Comes after setTextKey, since the stored bytes depend on the key.
    properties.setProtectedText(QStringLiteral("geheim ü"));
    LayoutProperties layout;
    layout.size = QSize(100, 50);
    properties.setLayout(layout);
    EXPECT_EQ(properties.getName(), QStringLiteral("Main stage"));
    EXPECT_EQ(properties.getNotes(), QStringLiteral("notes\nkept"));

    OrvelloTest::expectRoundTrip(StreamForm::Binary, properties);
    OrvelloTest::expectRoundTrip(StreamForm::Text, properties);

    // The id is set so that the clone can be seen to drop it. The expected object gets its id
    // reset as well, which leaves the comparison to show that everything else was copied.
    properties.setObjectId(0);
    const std::unique_ptr<Archive::ObjectBase> copy = properties.clone();
    const auto *typed = dynamic_cast<const ProjectProperties *>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    ProjectProperties expected = properties;
    expected.setObjectId(Archive::noObjectId);
    EXPECT_TRUE(*typed == expected);
}

TEST(ProjectProperties, FieldsByFormatVersion)
{
    const Stored s;
    const ProjectProperties defaults;
    // Versions up to 405 take the locale from the computer. British English fixes it to the
    // 24-hour clock and dd/MM/yyyy, so the result doesn't depend on the machine running the test.
    const DefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Mostly pairs of the last version before a change and the first one after it, such as 405 and
    // 406. A new version condition in the reader needs its own pair here.
    for (quint16 v : {21,  22,  79,  80,  99,  100, 119, 120, 189, 190, 258, 259, 260, 261, 270,
                      271, 299, 300, 405, 406, 653, 654, 693, 694, 713, 714, 762, 763, 780}) {
        SCOPED_TRACE(v);
        const ProjectProperties p = readAt(v, storedAt(v, s));
        EXPECT_EQ(p.getFallbackName(), s.fallbackName);
        EXPECT_EQ(p.getTextKey(), v >= 654 ? s.textKey : 0u);
        EXPECT_EQ(p.getName(), s.name);
        EXPECT_EQ(p.getSecondName(), s.secondName);
        EXPECT_EQ(p.getNotes(), s.notes);
        // Three ranges: before 80 the default applies, up to 713 bit 0x100 is added to the stored
        // 0x8002, and from 714 the value is taken unchanged. The wider conversion up to 693 has
        // its own cases in OptionFlagConversion.
        const quint32 flags = v < 80 ? 0x182u : v <= 713 ? s.optionFlags | 0x100 : s.optionFlags;
        EXPECT_EQ(p.getOptionFlags(), flags);
        EXPECT_EQ(p.getOptionWord(), v >= 120 ? s.optionWord : 0u);
        LocationData site = s.site;
        // These versions count longitudes the other way round, so the stored 0 is expected as 1.
        if (v <= 34)
            site.longitude.hemisphere = 1;
        EXPECT_EQ(p.getSiteLocation(), site);
        EXPECT_EQ(p.getLocale(), (v >= 406 ? s.locale : LocaleData{false, QStringLiteral("dd/MM/yyyy")}));
        EXPECT_EQ(p.getControllerId(), s.controllerId);
        EXPECT_EQ(p.getWord11(), s.word11);
        // Where a version lacks the field, the expectation comes from a fresh object, so the
        // reader must leave the member as constructed.
        EXPECT_EQ(p.getSwitch12(), v >= 190 ? s.switch12 : defaults.getSwitch12());
        EXPECT_EQ(p.getValue13(), v >= 22 ? s.value13 : defaults.getValue13());
        EXPECT_EQ(p.getTimeFormat(), s.timeFormat);
        EXPECT_EQ(p.getDateFormat(), s.dateFormat);
        EXPECT_EQ(p.getFirstColour(), s.firstColour);
        EXPECT_EQ(p.getSecondColour(), s.secondColour);
        EXPECT_EQ(p.getCount18(), v >= 300 ? s.count18 : defaults.getCount18());
        EXPECT_EQ(p.getCount19(), v >= 100 ? s.count19 : defaults.getCount19());
        EXPECT_EQ(p.getText20(), v >= 271 ? s.texts[0] : QString());
        EXPECT_EQ(p.getText21(), v >= 271 ? s.texts[1] : QString());
        EXPECT_EQ(p.getText22(), v >= 261 ? s.texts[2] : QString());
        EXPECT_EQ(p.getText23(), v >= 259 ? s.texts[3] : QString());
        EXPECT_EQ(p.getProtectedBytes(), v >= 654 ? s.protectedBytes : QByteArray());
        // The same for every version, although writeLayoutAt stores the background and the spacing
        // in several different forms.
        EXPECT_EQ(p.getLayout(), LayoutProperties());
    }
}

TEST(ProjectProperties, OptionFlagConversion)
{
    struct Case
    {
        quint16 version;
        quint32 stored;
        quint32 read;
    };
    // Up to 693 the value 0xFF widens to 0xFFFF, while 0x02 gains just 0x100. From 694 to 713 both
    // gain 0x100 alone, giving 0x1FF and 0x102. From 714 the stored value stands.
    const Case cases[] = {
        {80, 0xFF, 0xFFFF}, {80, 0x02, 0x102},  {693, 0xFF, 0xFFFF}, {694, 0xFF, 0x1FF},
        {700, 0x02, 0x102}, {713, 0x02, 0x102}, {714, 0x02, 0x02},   {714, 0xFF, 0xFF},
    };
    for (const Case &c : cases) {
        Stored s;
        s.optionFlags = c.stored;
        EXPECT_EQ(readAt(c.version, storedAt(c.version, s)).getOptionFlags(), c.read) << c.version << " " << c.stored;
    }
}

TEST(ProjectProperties, OldestFilesCountLongitudesWestPositive)
{
    struct Case
    {
        quint16 version;
        quint8 stored;
        quint8 read;
    };
    // Up to 34 the sides are swapped: 0 becomes 1, while 1 and also 7 become 0. From 35 the byte
    // is kept. Version 405 still has the inline site, which shows that the swap depends on the
    // version and not on that layout.
    const Case cases[] = {{34, 0, 1}, {34, 1, 0}, {34, 7, 0}, {35, 0, 0}, {35, 1, 1}, {405, 1, 1}};
    for (const Case &c : cases) {
        Stored s;
        s.site.longitude.hemisphere = c.stored;
        EXPECT_EQ(readAt(c.version, storedAt(c.version, s)).getSiteLocation().longitude.hemisphere, c.read)
            << c.version << " " << int(c.stored);
    }
}

TEST(ProjectProperties, InlineSiteTakesTheComputersDateConventions)
{
    // Each block ends the life of its DefaultLocale, so the previous default is back before the
    // next one is set.
    const Stored s;
    {
        const DefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(readAt(405, storedAt(405, s)).getLocale(), (LocaleData{true, QStringLiteral("MM/dd/yyyy")}));
    }
    {
        const DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
        const LocaleData german = readAt(405, storedAt(405, s)).getLocale();
        EXPECT_FALSE(german.use12HourClock);
        // The German date pattern comes from Qt's locale data, so it is compared with
        // fromSystemLocale instead of a literal. That call has to happen while the German default
        // is in force.
        EXPECT_EQ(german, LocaleData::fromSystemLocale());
        EXPECT_EQ(readAt(406, storedAt(406, s)).getLocale(), s.locale) << "a stored locale wins";
    }
}

TEST(ProjectProperties, NamesAndProtectedText)
{
    ProjectProperties properties;
    properties.setFallbackName(QStringLiteral("Imported 3"));
    // Without a name the fallback name is shown. As soon as a name is set it takes precedence,
    // with its line break turned into a space.
    EXPECT_EQ(properties.getDisplayName(), QStringLiteral("Imported 3"));
    properties.setName(QStringLiteral("Hall\nNorth"));
    EXPECT_EQ(properties.getDisplayName(), QStringLiteral("Hall North"));
    properties.setSecondName(QStringLiteral("a\nb"));
    EXPECT_EQ(properties.getSecondName(), QStringLiteral("a b"));

    const QString secret = QStringLiteral("Zugang: 12 € ✓");
    properties.setTextKey(0xCAFEF00D);
    properties.setProtectedText(secret);
    EXPECT_NE(properties.getProtectedBytes(), secret.toUtf8()) << "kept scrambled";
    EXPECT_EQ(properties.getProtectedText(), secret);
    // The same text is set again under another key, and the bytes must differ: they depend on the
    // key as well as on the text.
    ProjectProperties otherKey = properties;
    otherKey.setTextKey(1);
    otherKey.setProtectedText(secret);
    EXPECT_NE(otherKey.getProtectedBytes(), properties.getProtectedBytes());

    // Empty text is stored as no bytes at all, not as a scrambled empty string.
    properties.setProtectedText(QString());
    EXPECT_TRUE(properties.getProtectedBytes().isEmpty());
    EXPECT_EQ(properties.getProtectedText(), QString());

    // 653 is the last version without key and protected bytes. Key 0 with no bytes must read as
    // empty text.
    const ProjectProperties old = readAt(653, storedAt(653, Stored()));
    EXPECT_EQ(old.getTextKey(), 0u);
    EXPECT_EQ(old.getProtectedText(), QString());
}

TEST(ProjectProperties, CalculatorTakesTheProjectsSite)
{
    RecordTest::ScopedProjectDatabase database;
    const quint32 databaseId = database.id();

    AstronomicalEventCalculator calculator;
    // A location is set beforehand so that the failing call below can be seen to clear it; a
    // calculator that merely kept its old site would fail the check.
    calculator.setLocation(oslo());
    EXPECT_FALSE(setLocationFromProject(calculator, databaseId)) << "no project properties yet";
    EXPECT_FALSE(calculator.getSite().isSet());

    ProjectProperties properties;
    properties.setSiteLocation(oslo());
    // The record goes to the fixed array and object ids of the class, the same pair the edit below
    // uses to find it.
    database.commit(ProjectProperties::arrayId, properties, ProjectProperties::objectId);
    EXPECT_TRUE(setLocationFromProject(calculator, databaseId));
    AstronomicalEventCalculator expected;
    expected.setLocation(oslo());
    EXPECT_EQ(calculator.getSite(), expected.getSite());
    EXPECT_EQ(calculator.getTimeZoneRule(), expected.getTimeZoneRule());

    // Inside an edit the pending site counts.
    {
        Archive::EditTransaction transaction(databaseId);
        auto *edited = Archive::editObject(ProjectProperties::arrayId, ProjectProperties::objectId, databaseId)
                           .as<ProjectProperties>();
        ASSERT_TRUE(edited);
        LocationData moved = oslo();
        // The committed site has an offset of 60, so reading 120 afterwards proves that the
        // pending object was used although nothing has been committed.
        moved.gmtOffset = 120;
        edited->setSiteLocation(moved);
        EXPECT_TRUE(setLocationFromProject(calculator, databaseId));
        // The rule is dereferenced on the next line, so a missing one must end the test here.
        ASSERT_TRUE(calculator.getTimeZoneRule());
        EXPECT_EQ(calculator.getTimeZoneRule()->getOffset(), 120);
    }
}
