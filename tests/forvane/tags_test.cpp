/*
 * Checks how tag objects are stored, read from older layouts, cloned and edited. The parametrised
 * suite writes and reads back default and filled objects in both stream forms. The plain tests
 * mostly drive the setters directly or build bodies by hand, read them at a chosen file version
 * and compare the fields or the bytes written again. oldTag supplies the part the tag kinds share,
 * and a test appends the kind's own fields behind it in stored order.
 */
#include "forvane/tags.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

class TagRoundTrip : public ::testing::TestWithParam<StreamForm>
{
protected:
    static void SetUpTestSuite() { registerArchiveTypes(); }
};

// Fills only the fields of the Tag base, so a caller can pass a derived kind and then set that
// kind's own. Unsigned storage would spoil the negative number, and a line-based text form the
// line break.
void fillTag(Tag &tag)
{
    tag.setNumber(-3);
    tag.setName(QStringLiteral("Summer"));
    tag.setNotes(QStringLiteral("line\nbreak kept"));
}

TEST_P(TagRoundTrip, EveryKindDefaultAndFullySet)
{
    const StreamForm form = GetParam();
    expectRoundTrip(form, Tag());
    expectRoundTrip(form, AnnualEventTag());
    expectRoundTrip(form, AstroOrActualTimeTag());
    expectRoundTrip(form, DaysOfWeekTag());
    expectRoundTrip(form, ComplexScheduleTag());
    expectRoundTrip(form, TaggableObject());

    Tag tag;
    fillTag(tag);
    expectRoundTrip(form, tag);

    AnnualEventTag annual;
    fillTag(annual);
    annual.setDay(29);
    annual.setMonth(2);
    annual.setScheduleRef(0x7FFFFFFF);
    expectRoundTrip(form, annual);

    AstroOrActualTimeTag clock;
    fillTag(clock);
    clock.setTime(QTime(23, 59));
    clock.setScheduleRef(4);
    expectRoundTrip(form, clock);
    AstroOrActualTimeTag astro;
    // The kind has to change before the offset is set, since a clock time ignores setOffset. -1440
    // is the lowest offset accepted.
    astro.setAstronomicalKind(0);
    astro.setOffset(-1440);
    expectRoundTrip(form, astro);

    DaysOfWeekTag days;
    fillTag(days);
    days.setDays({0, 3, 6}, true);
    days.setScheduleRef(9);
    expectRoundTrip(form, days);

    ComplexScheduleTag complex;
    fillTag(complex);
    // Holds a repeated ref, -1 and 0, so a reader that sorted, merged or skipped entries would
    // change the list.
    complex.setScheduleRefs({5, -1, 5, 0});
    expectRoundTrip(form, complex);

    TaggableObject taggable;
    taggable.setTag(0, true);
    taggable.setTag(130, true);
    expectRoundTrip(form, taggable);
}

INSTANTIATE_TEST_SUITE_P(Forms, TagRoundTrip, bothStreamForms(), streamFormParamName);

TEST(TagTest, NewTagsStartAtFirstJanuaryAndMidnight)
{
    registerArchiveTypes();
    const auto annual = TypeRegistry::createObject(TypeCode::AnnualEventTag);
    const auto *typedAnnual = dynamic_cast<const AnnualEventTag *>(annual.get());
    ASSERT_TRUE(typedAnnual);
    EXPECT_EQ(typedAnnual->getDay(), 1);
    EXPECT_EQ(typedAnnual->getMonth(), 1);
    EXPECT_EQ(typedAnnual->getScheduleRef(), -1);

    const auto time = TypeRegistry::createObject(TypeCode::AstroOrActualTimeTag);
    const auto *typedTime = dynamic_cast<const AstroOrActualTimeTag *>(time.get());
    ASSERT_TRUE(typedTime);
    EXPECT_EQ(typedTime->getKind(), AstroOrActualTimeTag::clockTimeKind);
    EXPECT_EQ(typedTime->time(), QTime(0, 0));
}

TEST(TagTest, CloneKeepsTheClassAndCopiesTheBits)
{
    AnnualEventTag annual;
    annual.setObjectId(12);
    annual.setDay(5);
    const auto copy = annual.clone();
    const auto *typed = dynamic_cast<const AnnualEventTag *>(copy.get());
    ASSERT_TRUE(typed);
    // The clone is a new object to the archive: its id is noObjectId although the source has 12,
    // while the day is copied.
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(typed->getDay(), 5);

    TaggableObject taggable;
    taggable.setTag(3, true);
    const auto taggableCopy = taggable.clone();
    auto *typedTaggable = dynamic_cast<TaggableObject *>(taggableCopy.get());
    ASSERT_TRUE(typedTaggable);
    // Clearing the bit in the clone would also clear it in the source if the two shared one bit
    // list.
    typedTaggable->setTag(3, false);
    EXPECT_TRUE(taggable.hasTag(3));
}

// A tag record as files of a version store it: its opening tag and the tag
// part; the caller adds the kind's own fields.
RawBody oldTag(quint32 code, quint16 version)
{
    RawBody body;
    body.tag(quint16(code)).tag(TypeCode::UserObjectId).put(quint32(7)).put(QStringLiteral("Old"));
    body.put(QStringLiteral("notes"));
    // 375 is the last version with the extra word. A reader must skip it there, or it would be
    // taken for the start of the fields that follow.
    if (version <= 375)
        body.put(quint32(0xDEADBEEF));
    return body;
}

TEST(TagTest, OlderFilesKeepAWordAfterTheNotesUntil375)
{
    registerArchiveTypes();
    // 375 and 376 lie on either side of the change. At 376 the body ends with the notes, so a
    // reader that still took the word would run past the end.
    for (quint16 version : {quint16(300), quint16(375), quint16(376), quint16(780)}) {
        SCOPED_TRACE(version);
        const QByteArray body = oldTag(TypeCode::Tag, version).bytes();
        const auto tag = readObjectBody<Tag>(StreamForm::Binary, body, version);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->getNumber(), 7);
        EXPECT_EQ(tag->getName(), "Old");
        EXPECT_EQ(tag->getNotes(), "notes");
    }
}

TEST(TagTest, ScheduleRefIsStoredFrom363)
{
    registerArchiveTypes();
    const struct
    {
        quint32 code;
        // The bytes between the tag part and the schedule ref: day and month, kind and offset, or
        // the weekday bits, where 0x41 is days 0 and 6.
        QByteArray ownFields;
    } cases[] = {
        {TypeCode::AnnualEventTag, RawBody().put(quint8(31)).put(quint8(12)).bytes()},
        {TypeCode::AstroOrActualTimeTag, RawBody().put(quint8(1)).put(qint16(-30)).bytes()},
        {TypeCode::DaysOfWeekTag, RawBody().tag(TypeCode::BitSet).put(quint8(0x41)).bytes()},
    };
    for (const auto &c : cases) {
        for (quint16 version : {quint16(362), quint16(363)}) {
            SCOPED_TRACE(testing::Message() << c.code << " at " << version);
            // Both versions are below 376, so oldTag has added its extra word and the kind's own
            // fields come after it.
            QByteArray body = oldTag(c.code, version).bytes() + c.ownFields;
            if (version >= 363)
                body += RawBody().put(quint32(77)).bytes();
            const auto tag = readObjectBody<Tag>(StreamForm::Binary, body, version);
            ASSERT_TRUE(tag);
            const auto *scheduled = dynamic_cast<const AutoScheduledObject *>(tag.get());
            ASSERT_TRUE(scheduled);
            EXPECT_EQ(scheduled->getScheduleRef(), version >= 363 ? 77 : -1);

            // Written again, none is all ones at the very end.
            const QByteArray written = writeObjectBody(StreamForm::Binary, *tag);
            // 77 is 0x4d, stored in four bytes with the highest first; -1 in two's complement is
            // ffffffff.
            EXPECT_EQ(written.right(4),
                      version >= 363 ? QByteArray::fromHex("0000004d") : QByteArray::fromHex("ffffffff"));
        }
    }
}

TEST(TagTest, TimeTagStoresTheClockOrTheOffset)
{
    AstroOrActualTimeTag clock;
    clock.setTime(QTime(7, 45, 30));
    AstroOrActualTimeTag astro;
    astro.setAstronomicalKind(0);
    astro.setOffset(-90);
    const QByteArray clockBody = writeObjectBody(StreamForm::Binary, clock);
    const QByteArray astroBody = writeObjectBody(StreamForm::Binary, astro);
    // 02 is the clock kind, 07 and 2d are 7 hours and 45 minutes, and the last four bytes are the
    // unset schedule ref. The 30 seconds are dropped.
    EXPECT_EQ(clockBody.right(7), QByteArray::fromHex("02072dffffffff"));
    // An astronomical kind puts its offset in the same two bytes: -90 in 16 bits is 65536 - 90 =
    // 65446 = 0xffa6.
    EXPECT_EQ(astroBody.right(7), QByteArray::fromHex("00ffa6ffffffff"));
    EXPECT_EQ(clockBody.size(), astroBody.size());

    const auto read = readObjectBody<AstroOrActualTimeTag>(StreamForm::Binary, astroBody);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->offset(), -90);
    EXPECT_FALSE(read->time().isValid());
}

TEST(TagTest, TimeTagSettersKeepTheirRanges)
{
    AstroOrActualTimeTag tag;
    tag.setTime(QTime(10, 20, 59));
    EXPECT_EQ(tag.time(), QTime(10, 20));
    EXPECT_EQ(tag.offset(), 0);
    // A clock time takes no offset, and an invalid time changes nothing.
    tag.setOffset(15);
    EXPECT_EQ(tag.time(), QTime(10, 20));
    tag.setTime(QTime());
    EXPECT_EQ(tag.time(), QTime(10, 20));

    tag.setAstronomicalKind(3);
    EXPECT_TRUE(tag.isAstronomical());
    EXPECT_EQ(tag.offset(), 0);
    const struct
    {
        int minutes;
        // One tag runs through all the rows, so their order matters. 1441 is refused and leaves
        // the -1440 of the row before; clamping would have given 1440.
        int kept;
    } offsets[] = {{-1440, -1440}, {1441, -1440}, {-1441, -1440}, {1440, 1440}, {0, 0}};
    for (const auto &c : offsets) {
        tag.setOffset(c.minutes);
        EXPECT_EQ(tag.offset(), c.kept) << c.minutes;
    }
    EXPECT_TRUE(AstroOrActualTimeTag::isAstronomicalKind(0));
    EXPECT_FALSE(AstroOrActualTimeTag::isAstronomicalKind(2));
}

TEST(TagTest, AnnualEventValidity)
{
    const struct
    {
        int day;
        int month;
        bool valid;
    } cases[] = {{31, 4, false}, {29, 2, true}, {30, 2, false}, {31, 12, true},
                 {0, 1, false},  {1, 0, false}, {1, 13, false}, {1, 1, true}};
    for (const auto &c : cases) {
        AnnualEventTag tag;
        tag.setDay(quint8(c.day));
        tag.setMonth(quint8(c.month));
        EXPECT_EQ(tag.isValid(), c.valid) << c.day << "/" << c.month;
    }
    AnnualEventTag tag;
    tag.setMonthIndex(11);
    EXPECT_EQ(tag.getMonth(), 12);
    EXPECT_EQ(tag.monthIndex(), 11);
}

TEST(TagTest, AnnualEventNextOccurrenceFromAGivenDay)
{
    const struct
    {
        int day;
        int month;
        QDate today;
        // Today itself counts as the next occurrence, and a day already past moves to the next
        // year that has it. A date no year has, such as 31 April, gives a null QDate.
        QDate next;
    } cases[] = {
        {29, 2, QDate(2024, 3, 1), QDate(2028, 2, 29)},
        {29, 2, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {29, 2, QDate(2023, 1, 1), QDate(2024, 2, 29)},
        // 2100 is no leap year.
        {29, 2, QDate(2096, 3, 1), QDate(2104, 2, 29)},
        {31, 12, QDate(2025, 12, 31), QDate(2025, 12, 31)},
        {1, 1, QDate(2025, 1, 2), QDate(2026, 1, 1)},
        {28, 2, QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {31, 4, QDate(2024, 1, 1), QDate()},
    };
    for (const auto &c : cases) {
        AnnualEventTag tag;
        tag.setDay(quint8(c.day));
        tag.setMonth(quint8(c.month));
        EXPECT_EQ(tag.nextOccurrence(c.today), c.next)
            << c.day << "/" << c.month << " asked on " << c.today.toString(Qt::ISODate).toStdString();
    }
    // The result lies strictly after the year passed in, even if that is a leap year itself. 2000
    // is one because it divides by 400.
    EXPECT_EQ(AnnualEventTag::nextLeapYear(2024), 2028);
    EXPECT_EQ(AnnualEventTag::nextLeapYear(1999), 2000);
}

TEST(TagTest, DaysOfWeekKeepsSevenBitsAndSearchesWithoutWrapping)
{
    registerArchiveTypes();
    const QByteArray body =
        oldTag(TypeCode::DaysOfWeekTag, 780).tag(TypeCode::BitSet).put(quint8(0xFF)).put(quint32(1)).bytes();
    const auto read = readObjectBody<DaysOfWeekTag>(StreamForm::Binary, body, 780);
    ASSERT_TRUE(read);
    // Bit 7 stands for no weekday and is dropped on reading, which turns 0xFF into 0x7F.
    EXPECT_EQ(read->getDays(), 0x7F);

    DaysOfWeekTag sunday;
    sunday.setDay(0, true);
    // nextDay looks strictly after the given day and returns 7 when none is left. Day 0 is set,
    // but a search from 5 or 6 does not come round to it.
    EXPECT_EQ(sunday.nextDay(6), 7);
    EXPECT_EQ(sunday.nextDay(5), 7);
    EXPECT_EQ(sunday.firstDay(), 0);
    EXPECT_EQ(DaysOfWeekTag().firstDay(), 7);

    DaysOfWeekTag days;
    days.setDays({1, 4, 7, 9}, true);
    // Days 7 and 9 are ignored, which leaves bits 1 and 4: 0x02 + 0x10 = 0x12.
    EXPECT_EQ(days.getDays(), 0x12);
    EXPECT_EQ(days.nextDay(1), 4);
    EXPECT_EQ(days.nextDay(0), 1);
    EXPECT_EQ(days.nextDay(4), 7);
    EXPECT_FALSE(days.hasDay(7));
    days.setDay(4, false);
    EXPECT_EQ(days.getDays(), 0x02);
    EXPECT_EQ(DaysOfWeekTag::clampDay(6), 6);
    EXPECT_EQ(DaysOfWeekTag::clampDay(12), 7);
}

TEST(TagTest, ComplexScheduleRemovesEveryOccurrenceInOrder)
{
    ComplexScheduleTag tag;
    tag.setScheduleRefs({4, 1, 4, 2, 4});
    EXPECT_TRUE(tag.containsScheduleRef(2));
    tag.removeScheduleRef(4);
    EXPECT_EQ(tag.getScheduleRefs(), (std::vector<qint32>{1, 2}));
    EXPECT_FALSE(tag.containsScheduleRef(4));
}

TEST(TagTest, TaggableBitsGrowOnlyWhenSet)
{
    TaggableObject object;
    // Clearing a bit past the end has nothing to change, so the list stays empty. Setting bit 200
    // grows it to 200 + 1 entries.
    object.setTag(200, false);
    EXPECT_EQ(object.getTags().size(), 0u);
    object.setTag(200, true);
    EXPECT_EQ(object.getTags().size(), 201u);
    EXPECT_TRUE(object.hasTag(200));
    object.setTag(-1, true);
    object.toggleTag(-1);
    EXPECT_EQ(object.getTags().size(), 201u);
    EXPECT_FALSE(object.hasTag(-1));
    // A bit past the end counts as clear, so toggling it sets it and grows the list.
    object.toggleTag(300);
    EXPECT_EQ(object.getTags().size(), 301u);
    EXPECT_TRUE(object.hasTag(300));
    // The bit is cleared in place and the list keeps its length, so the count written below is
    // still 301.
    object.toggleTag(200);
    EXPECT_FALSE(object.hasTag(200));

    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { object.write(out); });
    EXPECT_EQ(body.left(6), RawBody().tag(24).put(quint32(301)).bytes());
}

} // namespace
