#include "media_sync/build/playlist_builder.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "orvello_test/scoped_database.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

OrvelloTest::ScopedDatabase makeLocation()
{
    return OrvelloTest::ScopedDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                       Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId,
                                       OrvelloTest::ScopedDatabase::Default::Become);
}

TEST(RenditionFilter, CropsThePanoramaRectangleInClipPixelsAndScalesOnlyWhenAsked)
{
    const OrvelloTest::ScopedDatabase location = makeLocation();
    struct Case
    {
        QSize panorama;
        QSize media;
        QRect content;
        QSize scale;
        QString filter;
    };
    const Case cases[] = {
        {{1920, 1080}, {3840, 2160}, {960, 0, 960, 540}, {-1, -1}, "crop=1920:1080:1920:0"},
        // 19.2 + 0.5 and 43.2 + 0.5 are cut, not rounded.
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {-1, -1}, "crop=192:108:19:43"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {64, 32}, "crop=192:108:19:43,scale=64:32"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {64, -1}, "crop=192:108:19:43"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {0, 0}, "crop=192:108:19:43,scale=0:0"},
        // 2/3 in single precision: 300 × 0.6666667 + 0.5 = 200.5.
        {{1920, 1080}, {1280, 720}, {1, 1, 300, 300}, {-1, -1}, "crop=200:200:1:1"},
    };
    for (const Case &c : cases) {
        Kiv::Panorama panorama;
        panorama.setSize(c.panorama);
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(location.commit(Kiv::Panorama::arrayId, panorama)));
        instance.setPosition(c.content.topLeft());
        instance.setWidth(quint16(c.content.width()));
        instance.setHeight(quint16(c.content.height()));
        EXPECT_EQ(PlaylistBuilder::filterString(c.media, instance, c.scale), c.filter);
    }
}

TEST(RenditionFilter, NoFilterWithoutAPanoramaWithAnArea)
{
    const OrvelloTest::ScopedDatabase location = makeLocation();
    Kiv::PanoramaContentInstance instance;
    instance.setWidth(10);
    instance.setHeight(10);
    instance.setPanoramaId(77);
    EXPECT_TRUE(PlaylistBuilder::filterString(QSize(640, 360), instance).isEmpty());

    Kiv::Panorama empty;
    empty.setSize(QSize(0, 1080));
    instance.setPanoramaId(qint32(location.commit(Kiv::Panorama::arrayId, empty)));
    EXPECT_TRUE(PlaylistBuilder::filterString(QSize(640, 360), instance).isEmpty());
}

} // namespace
