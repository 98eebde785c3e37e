/*
 * Runs the file helpers against real entries in a temporary folder, so that modes, hard links and
 * symbolic links behave as the file system makes them. A typical test builds its own tree, calls
 * one operation, then checks both the result and what had to stay untouched, often a file outside
 * the tree. Links and modes are set up under fatal assertions, because the later checks would
 * prove nothing without them. The scrambler tests at the end work on memory alone.
 */
#include "talvik_core/core/file_utils.h"

#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using OrvelloTest::TempDir;

namespace {

bool makeSymLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Uses lstat, which looks at the entry itself, so a link whose target is missing still counts as
// present. A check that follows links would report such a left-over as gone.
bool entryExists(const QString &path)
{
    // The struct keyword is needed here because the function stat hides the type of the same name.
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

mode_t permissionsOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. A path that
    // cannot be read gives 0, from the zeroed struct.
    return status.st_mode & 07777;
}

} // namespace

TEST(RemovePath, KeepTopEmptiesNestedFolders)
{
    TempDir temp;
    temp.writeFile("top/a/b/c.txt", "c");
    temp.writeFile("top/a/d.txt", "d");
    temp.writeFile("top/.hidden", "h");
    const QString top = temp.filePath("top");

    EXPECT_TRUE(FileUtils::removePath(top, true));
    EXPECT_TRUE(QFileInfo(top).isDir());
    // The Hidden filter matters: without it a left-over .hidden file would not be listed and the
    // folder would pass as empty.
    EXPECT_TRUE(QDir(top).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    EXPECT_TRUE(FileUtils::removePath(top));
    EXPECT_FALSE(entryExists(top));
}

TEST(RemovePath, MissingPathFails)
{
    TempDir temp;
    EXPECT_FALSE(FileUtils::removePath(temp.filePath("missing")));
    EXPECT_FALSE(FileUtils::removePath(temp.filePath("missing/deeper"), true));
}

TEST(RemovePath, RemovesReadOnlyFilesAndFoldersWithoutOpeningThemToOthers)
{
    TempDir temp;
    // The outside file shares its inode with a file in the tree: any change
    // of permissions made while removing would show on it.
    const QString outside = temp.writeFile("outside.txt", "keep me");
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0400), 0);
    temp.writeFile("tree/locked/file.txt", "x");
    const QString tree = temp.filePath("tree");
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(tree + "/hardlink").constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tree + "/locked/file.txt").constData(), 0444), 0);
    // Deleting an entry needs write permission on the folder that holds it, not on the entry. With
    // 0555, an ordinary user cannot remove file.txt until the folder's own mode has been changed.
    // The file has to be written before this step for the same reason.
    ASSERT_EQ(::chmod(QFile::encodeName(tree + "/locked").constData(), 0555), 0);

    EXPECT_TRUE(FileUtils::removePath(tree));

    EXPECT_FALSE(entryExists(tree));
    EXPECT_EQ(permissionsOf(outside), mode_t(0400));
    EXPECT_EQ(TempDir::readFile(outside), "keep me");
}

TEST(RemovePath, RemovesLinksButNeverWhatTheyPointAt)
{
    TempDir temp;
    const QString outsideFile = temp.writeFile("outside/file.txt", "keep");
    const QString outsideFolder = temp.filePath("outside");
    temp.writeFile("tree/sub/inner.txt", "inner");
    const QString tree = temp.filePath("tree");
    ASSERT_TRUE(makeSymLink(outsideFolder, tree + "/folder-link"));
    ASSERT_TRUE(makeSymLink(outsideFile, tree + "/sub/file-link"));
    // The target does not exist, so a removal that tested entries by following links would miss
    // this one and then fail on a folder that is not empty.
    ASSERT_TRUE(makeSymLink(temp.filePath("nowhere"), tree + "/dangling"));
    // This link leads back to the top of its own tree, so a walk that followed links would go
    // round in it.
    ASSERT_TRUE(makeSymLink(tree, tree + "/sub/loop"));

    EXPECT_TRUE(FileUtils::removePath(tree));

    EXPECT_FALSE(entryExists(tree));
    EXPECT_EQ(TempDir::readFile(outsideFile), "keep");
}

TEST(RemovePath, LinkGivenAsTheRootIsRemovedAsALink)
{
    TempDir temp;
    const QString target = temp.writeFile("target/file.txt", "keep");
    const QString link = temp.filePath("link");
    ASSERT_TRUE(makeSymLink(temp.filePath("target"), link));

    // The flag that keeps the top is set on purpose: it keeps a real folder, but a link given as
    // the root goes away regardless, and the folder behind it is not emptied.
    EXPECT_TRUE(FileUtils::removePath(link, true));

    EXPECT_FALSE(entryExists(link));
    EXPECT_EQ(TempDir::readFile(target), "keep");
}

TEST(RemovePath, RefusesEmptyRelativeAndRootPaths)
{
    TempDir temp;
    const QString kept = temp.writeFile("kept/file.txt", "keep");
    const QString relative = QDir::current().relativeFilePath(temp.filePath("kept"));
    // The folder behind this path exists, so the refusal below comes from the path being relative
    // and not from a missing entry.
    ASSERT_TRUE(QDir::isRelativePath(relative));

    // Several of these are spellings of the root, where a further .. stays at the root. The last
    // one climbs four levels, which reaches the root from a temporary folder that is at most four
    // levels deep.
    const QString refused[] = {QString(),
                               QString(""),
                               relative,
                               QStringLiteral("/"),
                               QStringLiteral("//"),
                               QStringLiteral("/.."),
                               temp.path() + QStringLiteral("/../../../..")};
    for (const QString &path : refused) {
        for (const bool keepTop : {false, true})
            EXPECT_FALSE(FileUtils::removePath(path, keepTop)) << path.toStdString();
    }
    EXPECT_EQ(TempDir::readFile(kept), "keep");
}

TEST(CopyPath, CopiesTreesWithHiddenFilesAndLinksAsLinks)
{
    TempDir temp;
    temp.writeFile("source/a/b.txt", "b");
    temp.writeFile("source/.hidden", "h");
    const QString source = temp.filePath("source");
    // A relative target is resolved from the folder that holds the link. Copied unchanged, the
    // link in the destination therefore reads the copied a/b.txt and not the source's.
    ASSERT_TRUE(makeSymLink("a/b.txt", source + "/relative-link"));
    ASSERT_TRUE(makeSymLink(source, source + "/a/loop"));
    // The parent folder copy does not exist yet, so the call has to create the missing levels
    // itself.
    const QString destination = temp.filePath("copy/nested");

    EXPECT_TRUE(FileUtils::copyPath(source, destination));

    EXPECT_EQ(TempDir::readFile(destination + "/a/b.txt"), "b");
    EXPECT_EQ(TempDir::readFile(destination + "/.hidden"), "h");
    EXPECT_TRUE(QFileInfo(destination + "/relative-link").isSymLink());
    EXPECT_EQ(TempDir::readFile(destination + "/relative-link"), "b");
    EXPECT_TRUE(QFileInfo(destination + "/a/loop").isSymLink());
}

TEST(CopyPath, ExistingDestinationFileFailsOnlyThatEntry)
{
    TempDir temp;
    temp.writeFile("source/taken.txt", "new");
    temp.writeFile("source/free.txt", "free");
    temp.writeFile("source/sub/deep.txt", "deep");
    const QString source = temp.filePath("source");

    temp.writeFile("lenient/taken.txt", "old");
    // The last argument decides whether an entry that failed makes the whole result false. It does
    // not permit overwriting: the old text stays in both runs, and here the other entries are
    // still copied.
    EXPECT_TRUE(FileUtils::copyPath(source, temp.filePath("lenient"), false));
    EXPECT_EQ(TempDir::readFile(temp.filePath("lenient/taken.txt")), "old");
    EXPECT_EQ(TempDir::readFile(temp.filePath("lenient/free.txt")), "free");
    EXPECT_EQ(TempDir::readFile(temp.filePath("lenient/sub/deep.txt")), "deep");

    temp.writeFile("strict/taken.txt", "old");
    // Only the result and the kept old text are checked in this mode; whether the other entries
    // were copied is left open.
    EXPECT_FALSE(FileUtils::copyPath(source, temp.filePath("strict"), true));
    EXPECT_EQ(TempDir::readFile(temp.filePath("strict/taken.txt")), "old");

    EXPECT_FALSE(FileUtils::copyPath(temp.filePath("missing"), temp.filePath("anywhere")));
    EXPECT_TRUE(FileUtils::copyPath(temp.filePath("source/free.txt"), temp.filePath("single.txt")));
    EXPECT_EQ(TempDir::readFile(temp.filePath("single.txt")), "free");
}

TEST(MakeUniqueFolder, TakesTheFirstFreeName)
{
    TempDir temp;
    ASSERT_TRUE(QDir(temp.path()).mkdir("tmp"));
    ASSERT_TRUE(QDir(temp.path()).mkdir("tmp0"));

    // The plain name is tried first and then numbers from 0 are appended, so with tmp and tmp0
    // taken the result is tmp1.
    const QString made = FileUtils::makeUniqueFolder("tmp", temp.path());
    EXPECT_EQ(made, QDir(temp.path()).absoluteFilePath("tmp1"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(FileUtils::makeUniqueFolder("fresh", temp.path()), QDir(temp.path()).absoluteFilePath("fresh"));

    // No number can help when the parent is missing, so the call must give up with a null string
    // instead of counting on.
    EXPECT_TRUE(FileUtils::makeUniqueFolder("tmp", temp.filePath("missing/parent")).isNull());
}

TEST(MakeUniqueFolder, NullParentMeansTheTemporaryFolder)
{
    // The process id keeps test runs that go on side by side apart in the shared temporary folder.
    const QString prefix = QStringLiteral("orvello-unique-%1-").arg(::getpid());
    const QString first = FileUtils::makeUniqueFolder(prefix);
    // The first folder still exists at this point, which forces the second call to choose another
    // name.
    const QString second = FileUtils::makeUniqueFolder(prefix);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    // These folders lie outside any TempDir, so the test has to remove them itself.
    EXPECT_TRUE(FileUtils::removePath(first));
    EXPECT_TRUE(FileUtils::removePath(second));
}

TEST(FileNames, SanitiseAndValidate)
{
    struct Case
    {
        QString name;
        QString sanitised;
        bool valid;
    };
    // Validity and sanitising are separate rules: ..hidden is valid, yet sanitising still takes
    // one leading dot off it. The raw string holds ten forbidden characters, each replaced by its
    // own underscore.
    const Case cases[] = {
        {".a:b", "a_b", false},        {"a_b", "a_b", true},
        {"a/b", "a_b", false},         {R"(\/?|*^<>:")", "__________", false},
        {"..hidden", ".hidden", true}, {"clip (1).mov", "clip (1).mov", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileUtils::isValidFileName(c.name), c.valid) << c.name.toStdString();
        // The function edits its argument as well as returning the result, so it gets a copy and
        // both are compared.
        QString name = c.name;
        EXPECT_EQ(FileUtils::sanitiseFileName(name, '_'), c.sanitised);
        EXPECT_EQ(name, c.sanitised);
    }
}

TEST(FileNames, UniqueFileNameCountsInParentheses)
{
    TempDir temp;
    temp.writeFile("clip.mov", "");
    temp.writeFile("clip(1).mov", "");
    temp.writeFile("clip", "");

    // The name and its (1) form are both taken, so the count goes on to 2. The extension may come
    // with or without its dot.
    EXPECT_EQ(FileUtils::uniqueFileName("clip", "mov", temp.path()), "clip(2).mov");
    EXPECT_EQ(FileUtils::uniqueFileName("clip", ".mov", temp.path()), "clip(2).mov");
    // Without an extension only the bare name clip is taken, so the files ending in .mov do not
    // push the count further.
    EXPECT_EQ(FileUtils::uniqueFileName("clip", "", temp.path()), "clip(1)");
    EXPECT_EQ(FileUtils::uniqueFileName("other", "mov", temp.path()), "other.mov");
    EXPECT_EQ(FileUtils::uniqueFileName("clip", "mov", temp.filePath("missing")), "clip.mov");

    ASSERT_TRUE(makeSymLink(temp.filePath("nowhere"), temp.filePath("dangling.txt")));
    // A link to nowhere still occupies its name, though a check that follows links would call the
    // name free.
    EXPECT_EQ(FileUtils::uniqueFileName("dangling", "txt", temp.path()), "dangling(1).txt");
}

TEST(FileNames, ErrorStrings)
{
    EXPECT_EQ(FileUtils::errorString(QFileDevice::NoError), "No error occurred");
    EXPECT_EQ(FileUtils::errorString(QFileDevice::ReadError), "An error occurred when reading from the file");
    EXPECT_EQ(FileUtils::errorString(QFileDevice::CopyError), "The file could not be copied");
    // One past CopyError, the highest error number of QFileDevice; numbers outside the range must
    // give a text too.
    EXPECT_EQ(FileUtils::errorString(15), "Unknown error");
    EXPECT_EQ(FileUtils::errorString(-1), "Unknown error");
}

TEST(FileNames, UnsafeCharacterRunsBecomeOneReplacement)
{
    QString text = "a b  c";
    EXPECT_TRUE(FileUtils::hasUnsafeCharacters(text));
    FileUtils::replaceUnsafeCharacters(text, "-");
    // The two spaces between b and c become a single replacement, not one each.
    EXPECT_EQ(text, "a-b-c");
    EXPECT_FALSE(FileUtils::hasUnsafeCharacters(text));
    EXPECT_FALSE(FileUtils::hasUnsafeCharacters("Clip_01.mov"));
    EXPECT_TRUE(FileUtils::hasUnsafeCharacters(QString::fromUtf8("caf\u00e9")));
}

TEST(Scrambler, UnscrambleRestoresTheText)
{
    // The literal macro takes the length from the literal itself, so the zero byte does not end
    // the text and the bytes after it are tested as well.
    const QByteArray text = QByteArrayLiteral("The quick brown fox \x00\xff jumps");
    for (const bool withKey : {false, true}) {
        std::uint32_t scrambleKey = 0x12345678u;
        // The key is passed by pointer and the call may change it, so each direction starts from
        // its own copy. Both copies have to end on the same value.
        std::uint32_t unscrambleKey = scrambleKey;
        // The functions write through a bare pointer, so the output must have its full size
        // beforehand.
        QByteArray scrambled(text.size(), '\0');
        FileUtils::scramble(std::size_t(text.size()), text.constData(), scrambled.data(),
                            withKey ? &scrambleKey : nullptr);
        EXPECT_NE(scrambled, text);

        QByteArray restored = scrambled; // in place
        FileUtils::unscramble(std::size_t(restored.size()), restored.constData(), restored.data(),
                              withKey ? &unscrambleKey : nullptr);
        EXPECT_EQ(restored, text);
        EXPECT_EQ(scrambleKey, unscrambleKey);
    }

    std::uint32_t key = 0xdeadbeefu;
    // With length 0 the null buffers must not be touched and the key must not advance.
    FileUtils::scramble(0, nullptr, nullptr, &key);
    EXPECT_EQ(key, 0xdeadbeefu);
}

TEST(Scrambler, DifferentKeysGiveDifferentBytes)
{
    const QByteArray text(64, 'a');
    std::uint32_t first = 1;
    std::uint32_t second = 2;
    QByteArray a(text.size(), '\0');
    QByteArray b(text.size(), '\0');
    FileUtils::scramble(std::size_t(text.size()), text.constData(), a.data(), &first);
    FileUtils::scramble(std::size_t(text.size()), text.constData(), b.data(), &second);
    EXPECT_NE(a, b);
}
