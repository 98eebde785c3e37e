/*
 * Checks the installed media file probe: with null installed, mediaFileProbe() still returns an
 * object, which refuses the file and logs, and each installation hands back the probe it replaced.
 */
#include "edit_commands/media_file_probe.h"

#include "orvello_test/log_capture.h"

#include <gtest/gtest.h>

namespace {

class AcceptingProbe : public MediaFileProbe
{
public:
    bool canOpen(const QString &) override { return true; }
};

TEST(MediaFileProbe, WithoutAnInstalledProbeEveryFileIsRefusedAndLogged)
{
    const std::shared_ptr<MediaFileProbe> previous = setMediaFileProbe(nullptr);
    {
        OrvelloTest::LogCapture log;
        EXPECT_FALSE(mediaFileProbe().canOpen(QStringLiteral("/media/clip.mp4")));
        EXPECT_TRUE(log.contains("No media file probe is installed"));
    }
    auto accepting = std::make_shared<AcceptingProbe>();
    EXPECT_EQ(setMediaFileProbe(accepting), nullptr);
    EXPECT_TRUE(mediaFileProbe().canOpen(QStringLiteral("/media/clip.mp4")));
    // Restores the probe found at the start, so tests run later see it.
    EXPECT_EQ(setMediaFileProbe(previous), accepting);
}

} // namespace
