#include "kiv/media_file_suffix.h"

#include <gtest/gtest.h>

namespace {

struct SuffixCase
{
    const char *path;
    const char *suffix;
};

// The file name's own suffix, letters and digits only; anything else gives
// no suffix at all rather than a part of one.
const SuffixCase suffixCases[] = {
    {"/media/clip.mov", "mov"},
    {"/media/Clip.MP4", "MP4"},
    {"/media/clip.final.m2v", "m2v"},
    {"/media/show.tar.gz", "gz"},
    {"clip.mov", "mov"},
    {"/data/My.Disk/clip", ""},
    {"/data/My.Disk/clip.mxf", "mxf"},
    {"/media/clip", ""},
    {"/media/clip.", ""},
    {"/media/.hidden", ""},
    {"/media/.hidden.mov", "mov"},
    {"/media/folder/", ""},
    {"", ""},
    {"/media/clip.mo v", ""},
    {"/media/clip.mov~", ""},
    {"/media/clip.m-v", ""},
    {"/media/clip.mov\n", ""},
    {"/media/clip.m\xc3\xb6v", ""},
};

TEST(MediaFileSuffixTest, TakesTheFileNamesOwnPlainSuffix)
{
    for (const SuffixCase &c : suffixCases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(Kiv::mediaFileSuffix(path), QString::fromUtf8(c.suffix)) << c.path;
    }
}

} // namespace
