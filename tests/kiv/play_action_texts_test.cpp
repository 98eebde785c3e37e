/*
 * Checks the texts that describe play actions, both whole sentences such as "Play Opening" and the
 * bare values used in a summary. Media actions hold only a clip id, so their text is looked up in
 * the database that the fixture opens; the other kinds are described from their own fields. The
 * helper functions build actions with just the fields a case needs.
 */
#include "location_record_support.h"

#include "forvane/media_clip.h"
#include "kiv/play_action_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Forvane::MediaClip;

namespace {

class PlayActionTextsTest : public ::testing::Test
{
protected:
    // Returns the id of the committed record, which is what a MediaPlayAction refers to; the
    // number passed in serves only as the clip's own number. The default path must not show up for
    // a clip that has a name.
    quint32 addClip(qint32 number, const QString &name,
                    const QString &sourcePath = QStringLiteral("/media/never-shown.mov"))
    {
        MediaClip clip(number, name);
        clip.setSourcePath(sourcePath);
        return OrvelloTest::commitRecord(MediaClip::locationArrayId, clip);
    }

    KivTest::ScopedLocationDatabase location;
};

Kiv::TriggerPlayAction trigger(quint32 id, const QString &name)
{
    Kiv::TriggerPlayAction action;
    action.setTriggerId(id);
    action.setName(name);
    return action;
}

Kiv::TimelinePlayAction timeline(qint32 mode, quint32 id, const QString &name)
{
    Kiv::TimelinePlayAction action;
    action.setMode(mode);
    action.setTimelineId(id);
    action.setName(name);
    return action;
}

Kiv::IntensityPlayAction intensity(quint32 level)
{
    Kiv::IntensityPlayAction action;
    action.setLevel(level);
    return action;
}

TEST_F(PlayActionTextsTest, MediaActionsNameTheirClip)
{
    // The three clips cover the order of fallbacks: the name, then the file name without its
    // folder, then "Media" with the clip's number.
    const quint32 named = addClip(3, "Opening");
    const quint32 unnamed = addClip(12, QString());
    const quint32 bare = addClip(13, QString(), QString());
    EXPECT_EQ(getMediaPlayActionText(Kiv::MediaPlayAction(named)), "Opening");
    // An unnamed clip goes by its file, as in the media library.
    EXPECT_EQ(describePlayAction(Kiv::MediaPlayAction(unnamed)), "Play never-shown.mov");
    EXPECT_EQ(describePlayAction(Kiv::MediaPlayAction(bare)), "Play Media 13");
    EXPECT_EQ(describePlayAction(Kiv::MediaPlayAction(Archive::noObjectId)), "Play ");

    {
        // The inner block ends the transaction before the texts are asked for again. The same
        // action then gives empty text, so the name is looked up at each call and not kept in the
        // action.
        Archive::EditTransaction transaction;
        Archive::removeObject(MediaClip::locationArrayId, Archive::getObject(MediaClip::locationArrayId, named));
        transaction.commit();
    }
    EXPECT_EQ(getMediaPlayActionText(Kiv::MediaPlayAction(named)), QString());
    EXPECT_EQ(describePlayAction(Kiv::MediaPlayAction(named)), "Play ");
}

TEST_F(PlayActionTextsTest, EveryKindDescribesItself)
{
    struct Case
    {
        std::shared_ptr<Kiv::PlayAction> action;
        const char *description;
    };
    // A trigger or timeline shows its id when it has one, and its name only when the id is
    // noObjectId: id 5 with "Go" gives "Fire trigger 5". Timeline modes 0, 1 and 2 give Start,
    // Stop and Toggle; an unknown mode such as 7 gives no verb, which leaves the leading space in
    // " timeline 3". A jump made without a target holds the largest qint32.
    const Case cases[] = {
        {std::make_shared<Kiv::JumpPlayAction>(), "Jump to 2147483647"},
        {std::make_shared<Kiv::JumpPlayAction>(-3), "Jump to -3"},
        {std::make_shared<Kiv::DelayPlayAction>(65000), "Delay for 1m 5s"},
        {std::make_shared<Kiv::TriggerPlayAction>(trigger(5, "Go")), "Fire trigger 5"},
        {std::make_shared<Kiv::TriggerPlayAction>(trigger(Archive::noObjectId, "Go")), "Fire trigger Go"},
        {std::make_shared<Kiv::TriggerPlayAction>(trigger(Archive::noObjectId, QString())), "Fire trigger "},
        {std::make_shared<Kiv::TimelinePlayAction>(timeline(1, 3, QString())), "Stop timeline 3"},
        {std::make_shared<Kiv::TimelinePlayAction>(timeline(0, 3, "Intro")), "Start timeline 3"},
        {std::make_shared<Kiv::TimelinePlayAction>(timeline(2, Archive::noObjectId, "Intro")), "Toggle timeline Intro"},
        {std::make_shared<Kiv::TimelinePlayAction>(timeline(7, 3, QString())), " timeline 3"},
        {std::make_shared<Kiv::IntensityPlayAction>(intensity(0)), "Set intensity to 0%"},
        {std::make_shared<Kiv::IntensityPlayAction>(intensity(100)), "Set intensity to 100%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describePlayAction(*c.action), c.description);
}

TEST_F(PlayActionTextsTest, ValueTextsOfTheSummary)
{
    // 3,725,400 ms are 1 h (3,600,000), 2 min (120,000) and 5 s (5,000); the 400 ms left over are
    // not shown.
    EXPECT_EQ(getDelayPlayActionText(Kiv::DelayPlayAction(3'725'400)), "1h 2m 5s");
    EXPECT_EQ(getTriggerPlayActionText(trigger(7, "Go")), "7");
    EXPECT_EQ(getTimelinePlayActionText(timeline(0, Archive::noObjectId, "Outro")), "Outro");
    EXPECT_EQ(getIntensityPlayActionText(intensity(50)), "50%");
}

TEST_F(PlayActionTextsTest, OneVisitorKeepsTheLastDescription)
{
    PlayActionDescriptionVisitor visitor;
    EXPECT_TRUE(visitor.text().isEmpty());
    // Each description replaces the one before it in a shared visitor. If texts were appended, the
    // delay would still stand in front of the intensity.
    describePlayAction(visitor, Kiv::DelayPlayAction(2000));
    EXPECT_EQ(describePlayAction(visitor, intensity(50)), "Set intensity to 50%");
    EXPECT_EQ(visitor.text(), "Set intensity to 50%");
}

} // namespace
