#include "location_record_samples.h"
#include "location_record_support.h"

#include <gtest/gtest.h>

#include <memory>

// The location's records all share one element name in the text form; each
// has to come back as the class that was written, through the registry as
// the archive reads its array objects.
namespace {

using namespace KivTest;

QByteArray writeTextObject(const Archive::ObjectBase &record)
{
    return OrvelloTest::writeObjectBody(StreamForm::Text, record);
}

// Through the registry: each comes back as the class that was written.
template<class T>
void expectTextObjectRoundTrip(const T &record)
{
    SCOPED_TRACE(T::staticTypeCode());
    OrvelloTest::expectRoundTrip(StreamForm::Text, record);
}

TEST(LocationTextFormTest, RecordsSharingTheElementNameReadBackAsWritten)
{
    expectTextObjectRoundTrip(fullProject());
    expectTextObjectRoundTrip(fullPanorama());
    expectTextObjectRoundTrip(Playlist());
    expectTextObjectRoundTrip(fullPlaylist());
    expectTextObjectRoundTrip(fullContentInstance());
    expectTextObjectRoundTrip(fullOverrideProperties());
    expectTextObjectRoundTrip(fullMediaResource());
}

TEST(LocationTextFormTest, PlayActionsKeepTheirKindsInTheTextForm)
{
    const Playlist full = fullPlaylist();
    const QByteArray text = writeTextObject(full);
    // The playlist and each kind of action it holds name their code.
    for (const char *code : {"355", "358", "359", "360", "361", "362"})
        EXPECT_TRUE(text.contains(QByteArray("<Kiv code=\"") + code + "\">")) << code;

    const auto back = OrvelloTest::readObjectBody<Playlist>(StreamForm::Text, text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPlayActionIds(Playlist::All), full.getPlayActionIds(Playlist::All));
    for (const quint32 id : full.getPlayActionIds(Playlist::All)) {
        SCOPED_TRACE(id);
        ASSERT_NE(back->getPlayAction(id), nullptr);
        EXPECT_EQ(back->getPlayAction(id)->typeCode(), full.getPlayAction(id)->typeCode());
        EXPECT_TRUE(Kiv::samePlayAction(*back->getPlayAction(id), *full.getPlayAction(id)));
    }
}

} // namespace
