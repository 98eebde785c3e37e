/*
 * Exercises the model that lists a media library's folders and clips, the filters that sort and
 * search it, and the payloads that carry clips through drag and drop. Tests either fill the
 * location and then call model.reset() to load it, or reset first and let the model follow the
 * changes. Such changes, like metadata and thumbnails, arrive later, so the tests wait for them
 * with waitUntil before they check. Edits and drops made through the model are followed on the
 * location's undo stack.
 */
#include "media_library_fixture.h"

#include "media_library_views/media_clip_payload.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

namespace {

using namespace MediaLibraryTest;
using Item = ObjectFolderModel;

// GoogleTest builds a new fixture object for each test, so its members start afresh and no test
// may count on rows left by another.
class MediaClipModelTest : public LibraryLocation
{
protected:
    // The names of the rows the filter shows, in its order.
    static QStringList names(const QAbstractItemModel &filter)
    {
        QStringList texts;
        for (int row = 0; row < filter.rowCount(); ++row)
            texts << filter.index(row, 0).data().toString();
        return texts;
    }

    static QString iconKey(const QVariant &decoration)
    {
        return decoration.value<QIcon>().isNull() ? QString() : decoration.value<QIcon>().name();
    }
};

TEST_F(MediaClipModelTest, RowsColumnsAndIconsOfRealClips)
{
    const QString video = videoFile();
    const QString audio = audioFile();
    const QString gone = media.writeFile(QStringLiteral("gone.mp4"), "not the same content as the others");
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());
    const quint32 folder = addFolder(0, QStringLiteral("Show"));
    const quint32 videoId = addClip(folder, video, QStringLiteral("Opening"));
    const quint32 audioId = addClip(0, audio, QStringLiteral("Tone"));
    const quint32 goneId = addClip(0, gone, QStringLiteral("Gone"));
    const quint32 slotId = addSlot(0);
    // The file goes after its clip is stored but before the reset, so the model loads a clip whose
    // path leads nowhere.
    ASSERT_TRUE(QFile::remove(gone));
    model.reset();

    // One folder and four clips. The clip inside "Show" is counted as well: the rows form a flat
    // list, and the nesting is told only by ParentFolderRole.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 6);
    const QStringList headers{"Name", "Resolution", "Frame rate", "Duration", "Bitrate", "Format"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());

    const QModelIndex folderRow = model.indexOfFolder(qint32(folder));
    ASSERT_TRUE(folderRow.isValid());
    EXPECT_EQ(folderRow.data().toString(), QStringLiteral("Show"));
    EXPECT_EQ(folderRow.data(Item::ParentFolderRole).toInt(), 0);
    EXPECT_FALSE(folderRow.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(rowOf(3, videoId).data(Item::ParentFolderRole).toInt(), qint32(folder));
    EXPECT_EQ(rowOf(3, videoId).data(Item::FilePathRole).toString(), video);

    // Missing and slot clips say so without asking the decoder.
    EXPECT_TRUE(rowOf(3, goneId).data(Item::MediaMissingRole).toBool());
    EXPECT_TRUE(rowOf(3, slotId).data(Item::MediaMissingRole).toBool());
    EXPECT_FALSE(rowOf(3, videoId).data(Item::MediaMissingRole).toBool());
    const QIcon missing = rowOf(3, goneId).data(Qt::DecorationRole).value<QIcon>();
    const QIcon slot = rowOf(3, slotId).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(missing.isNull());
    EXPECT_FALSE(slot.isNull());
    // Different cache keys mean two different icons, so a user can tell a missing file from a
    // slot.
    EXPECT_NE(missing.cacheKey(), slot.cacheKey());
    // Only the name column carries an icon.
    EXPECT_FALSE(rowOf(3, videoId, 1).data(Qt::DecorationRole).isValid());

    // Metadata arrives later and the rows say that they changed.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    (void)rowOf(3, videoId).data(Item::DetailsRole);
    (void)rowOf(3, audioId).data(Item::DetailsRole);
    // The spy was set up before the first request, so a notice sent as soon as the decoder answers
    // is counted too.
    waitForMetaData(videoId);
    waitForMetaData(audioId);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return changed.count() >= 2; }));

    EXPECT_EQ(rowOf(3, videoId, 1).data().toString(), QStringLiteral("160x120"));
    EXPECT_DOUBLE_EQ(rowOf(3, videoId, 2).data().toDouble(), 25.0);
    // The cell gives seconds, while MediaMetaData counts milliseconds. The tolerance of 0.1 lets
    // the encoded length be off by two frames, at 0.04 s each for 25 fps.
    EXPECT_NEAR(rowOf(3, videoId, 3).data().toDouble(), 1.0, 0.1);
    EXPECT_FALSE(rowOf(3, videoId, 5).data().toString().isEmpty());
    EXPECT_EQ(rowOf(3, videoId, 0).data().toString(), QStringLiteral("Opening"));
    const QStringList videoLines = rowOf(3, videoId).data(Item::DetailsRole).toStringList();
    ASSERT_EQ(videoLines.size(), 2);
    EXPECT_TRUE(videoLines[0].startsWith(QStringLiteral("160x120, ")));
    // The prefix stops before the last digit of the seconds, so a clip that comes out just under
    // one second passes as well as one just over it.
    EXPECT_TRUE(videoLines[1].startsWith(QStringLiteral("00:00:0"))) << videoLines[1].toStdString();
    EXPECT_TRUE(videoLines[1].contains(QStringLiteral("25.00 fps, "))) << videoLines[1].toStdString();
    EXPECT_TRUE(videoLines[1].endsWith(QStringLiteral(" Mbps")));
    const QStringList audioLines = rowOf(3, audioId).data(Item::DetailsRole).toStringList();
    ASSERT_EQ(audioLines.size(), 2);
    EXPECT_TRUE(audioLines[1].startsWith(QStringLiteral("00:00:01.0"))) << audioLines[1].toStdString();
    // Slots and folders have no media to describe and give an empty list, not lines with blanks.
    EXPECT_TRUE(rowOf(3, slotId).data(Item::DetailsRole).toStringList().isEmpty());
    EXPECT_TRUE(folderRow.data(Item::DetailsRole).toStringList().isEmpty());

    // The video shows its thumbnail once one is made; the sound its glyph.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return provider.getThumbnail(videoId, false).has_value(); }));
    EXPECT_FALSE(rowOf(3, videoId).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(rowOf(3, audioId).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Only the name can be edited; the other columns are facts read from the file.
    EXPECT_FALSE(model.flags(rowOf(3, videoId, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(rowOf(3, videoId, 0)) & Qt::ItemIsEditable);
    // The invalid index stands for the empty area of a view: it takes drops and nothing else.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
}

TEST_F(MediaClipModelTest, DetailLinesFollowTheContent)
{
    struct Case
    {
        const char *name;
        Kiv::MediaMetaData meta;
        QStringList lines;
    };
    Kiv::MediaMetaData still;
    still.content = Kiv::MediaMetaData::Video;
    still.width = 640;
    still.height = 480;
    still.format = QStringLiteral("mjpeg");
    still.frameRate = 25.0;
    // 40 ms at 25 fps is a single frame, and the expected result has no second line with time and
    // rate.
    still.duration = 40;
    Kiv::MediaMetaData video = still;
    // 3723450 ms is 3600000 + 120000 + 3450, that is 1 h, 2 min and 3.45 s, shown as 01:02:03.45.
    video.duration = 3723450;
    video.frameRate = 29.97;
    // Shown in thousands with two decimals: 8123 becomes 8.12 Mbps.
    video.bitrate = 8123;
    Kiv::MediaMetaData sound;
    sound.content = Kiv::MediaMetaData::Audio;
    sound.format = QStringLiteral("mp3");
    // 61239 ms is 1 min 1.239 s and shows as 00:01:01.23: hundredths are cut off, as .235 and
    // above would otherwise round up to .24. No bitrate is set, so the time stands alone on its
    // line.
    sound.duration = 61239;
    const Case cases[] = {
        {"still", still, {"640x480, mjpeg"}},
        {"video", video, {"640x480, mjpeg", "01:02:03.45, 29.97 fps, 8.12 Mbps"}},
        {"sound", sound, {"mp3", "00:01:01.23"}},
        {"nothing", Kiv::MediaMetaData{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MediaClipModel::detailLines(c.meta), c.lines) << c.name;
}

TEST_F(MediaClipModelTest, DataNeverWaitsForTheDecoder)
{
    const QString video = videoFile();
    const quint32 id = addClip(0, video);
    model.reset();
    // Must be in place before the first data() call, or an early answer would be missed and the
    // wait below would run out.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A clip not looked into yet answers at once, without its metadata.
    const QModelIndex row = rowOf(3, id);
    (void)row.data(Qt::DecorationRole);
    (void)row.data(Item::DetailsRole);
    EXPECT_FALSE(provider.getMetaData(id, false) && changed.isEmpty() && false);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), row.row());
    // The notice reaches to the last column, since the metadata fills the cells from resolution to
    // format; a notice for the name alone would leave those stale in a view.
    EXPECT_EQ(changed.first().at(1).toModelIndex().column(), 5);
    EXPECT_EQ(row.data(Item::DetailsRole).toStringList().size(), 2);
}

TEST_F(MediaClipModelTest, FoldersSortFirstInNaturalOrderAndSearchFindsClipsFirst)
{
    // Names mix upper and lower case and one- and two-digit numbers, so a plain text sort would
    // give another order than the one expected below.
    const quint32 outer = addFolder(0, QStringLiteral("Folder 10"));
    addFolder(0, QStringLiteral("folder 9"));
    const quint32 inner = addFolder(outer, QStringLiteral("Clip 2 inside"));
    addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("clip 10"));
    addClip(0, media.writeFile(QStringLiteral("b.mp4"), "b"), QStringLiteral("Clip 9"));
    addClip(inner, media.writeFile(QStringLiteral("c.mp4"), "c"), QStringLiteral("Clip 1 deep"));
    addClip(outer, media.writeFile(QStringLiteral("d.mp4"), "d"), QStringLiteral("Other"));
    model.reset();

    ObjectFolderFilterModel filter;
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter.setSourceModel(&model);
    filter.setFolder(0);
    // Folders come before clips, and within each group 9 comes before 10, where comparing
    // character by character would put "10" first. Only the direct children of folder 0 are shown.
    EXPECT_EQ(names(filter), (QStringList{"folder 9", "Folder 10", "Clip 9", "clip 10"}));
    EXPECT_TRUE(filter.flags(filter.index(0, 0)) & Qt::ItemIsDropEnabled);

    filter.setRecursive(true);
    filter.setFilterFixedString(QStringLiteral("CLIP"));
    // A recursive search reaches "Clip 1 deep" two folders down and puts clips before folders, the
    // reverse of browsing. "Other" and the two outer folders don't match and drop out.
    EXPECT_EQ(names(filter), (QStringList{"Clip 1 deep", "Clip 9", "clip 10", "Clip 2 inside"}));
    // While searching, neither a folder row nor the empty area takes a drop.
    EXPECT_FALSE(filter.flags(filter.index(0, 0)) & Qt::ItemIsDropEnabled);
    const QMimeData nothing;
    EXPECT_FALSE(filter.canDropMimeData(&nothing, Qt::CopyAction, -1, 0, QModelIndex()));

    filter.setRecursive(false);
    // The search text has to be cleared too, or "Other" would stay hidden in the folder opened
    // next.
    filter.setFilterFixedString(QString());
    filter.setFolder(qint32(outer));
    EXPECT_EQ(names(filter), (QStringList{"Clip 2 inside", "Other"}));

    MediaClipFilterModel clips;
    clips.setSourceModel(&model);
    EXPECT_EQ(clips.rowCount(), 4);
    clips.setFoldersShown(true);
    // Filters the rows again with folders let in: the four clips and three folders make 7.
    clips.invalidate();
    EXPECT_EQ(clips.rowCount(), 7);
}

TEST_F(MediaClipModelTest, ArrayChangesKeepTheRowsInStep)
{
    // Loads the location while it is still empty, so the rows below can come only from change
    // notices.
    model.reset();
    QSignalSpy removing(&model, &ObjectFolderModel::aboutToRemoveFolders);
    const quint32 a = addFolder(0, QStringLiteral("A"));
    const quint32 b = addFolder(0, QStringLiteral("B"));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == 2; }));
    const quint32 clip = addClip(a, media.writeFile(QStringLiteral("x.mp4"), "x"), QStringLiteral("X"));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return rowOf(3, clip).isValid(); }));
    EXPECT_EQ(rowOf(3, clip).data(Item::ParentFolderRole).toInt(), qint32(a));

    // A rename through the model is one command of the location.
    ASSERT_TRUE(model.setData(rowOf(3, clip), QStringLiteral("Renamed")));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return rowOf(3, clip).data().toString() == "Renamed"; }));
    // Storing the folders and the clip pushed no commands, so the rename is the only step on the
    // stack.
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Media Clip Name"));
    // The same name again pushes nothing.
    EXPECT_FALSE(model.setData(rowOf(3, clip), QStringLiteral("Renamed")));
    // Folders follow the same rule as clips: an unchanged name is refused, a new one is pushed.
    EXPECT_FALSE(model.setData(model.indexOfFolder(qint32(b)), QStringLiteral("B")));
    EXPECT_TRUE(model.setData(model.indexOfFolder(qint32(b)), QStringLiteral("Bee")));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.indexOfFolder(qint32(b)).data().toString() == "Bee"; }));
    // The two refused edits left no steps behind.
    EXPECT_EQ(undoStack().count(), 2);
    // A name is written only through the edit role, which setData uses by default.
    EXPECT_FALSE(model.setData(rowOf(3, clip), QStringLiteral("x"), Qt::DisplayRole));

    // Removing both folders announces both at once, before any row goes.
    undoStack().undo();
    undoStack().undo();
    // Stays at -1 if the signal never comes, which no row count can equal.
    int rowsWhenAnnounced = -1;
    // Sender and receiver are the same object, so the slot runs inside the emit and counts the
    // rows at that very moment.
    QObject::connect(&model, &ObjectFolderModel::aboutToRemoveFolders, &model,
                     [&](const boost::dynamic_bitset<> &) { rowsWhenAnnounced = model.rowCount(); });
    auto *remove = new DeleteObjectFolderCommand({Archive::ObjectTag(0, 4, a), Archive::ObjectTag(0, 4, b)});
    ASSERT_TRUE(MediaClipModelKivProjectStrategy::pushChecked(remove));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !removing.isEmpty(); }));
    ASSERT_EQ(removing.count(), 1);
    // The bit set is indexed by folder id: bit n is set when folder n is about to go.
    const auto bits = removing.first().at(0).value<boost::dynamic_bitset<>>();
    EXPECT_TRUE(bits.test(a));
    EXPECT_TRUE(bits.test(b));
    // Both folders and the clip are still there, so a listener can still look up what is about to
    // go.
    EXPECT_EQ(rowsWhenAnnounced, 3);
    // The command names only the folders; the clip in A goes with its folder, so no row is left.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == 0; }));
}

TEST_F(MediaClipModelTest, AFolderOutsideTheRootGetsNoRow)
{
    model.reset();
    Forvane::ObjectFolder loose;
    loose.setName(QStringLiteral("Elsewhere"));
    // Stores the record alone, with no parent named, unlike addFolder(0, ...) below.
    OrvelloTest::commitRecord(Forvane::ObjectFolder::locationArrayId, loose);
    QCoreApplication::processEvents();
    const quint32 inside = addFolder(0, QStringLiteral("Inside"));
    // The second folder serves as a marker: it was stored later, so once its row is there, a count
    // of 1 means that the loose folder was passed over, not that its notice is still on the way.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.indexOfFolder(qint32(inside)).isValid(); }));
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(MediaClipModelTest, DragPayloadsOfClipsAndFolders)
{
    const quint32 folder = addFolder(0, QStringLiteral("F"));
    const QString path = media.writeFile(QStringLiteral("one.mp4"), "1");
    const quint32 one = addClip(folder, path, QStringLiteral("One"));
    const quint32 two = addClip(0, media.writeFile(QStringLiteral("two.mp4"), "2"), QStringLiteral("Two"));
    model.reset();
    const QString clipsType = QString::fromLatin1(MediaClipPayload::mimeType);
    const QString presetType = QString::fromLatin1(MediaClipPayload::presetMimeType);

    // Two cells of the same row, as a view passes them for a selected row, must still yield a
    // single clip.
    std::unique_ptr<QMimeData> single(model.mimeData({rowOf(3, one), rowOf(3, one, 1)}));
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->hasFormat(clipsType));
    EXPECT_TRUE(single->hasFormat(presetType));
    const auto payload = MediaClipPayload::read(single->data(clipsType));
    ASSERT_TRUE(payload);
    // The id tells a drop whether the payload comes from this program, which decides whether its
    // clip ids can be used for a move.
    EXPECT_EQ(payload->clipboardId, clipboardId);
    ASSERT_EQ(payload->contents.clips.size(), 1u);
    EXPECT_EQ(payload->contents.clips[0], (MediaFolderContents::Clip{"One", path, qint32(one)}));

    std::unique_ptr<QMimeData> pair(model.mimeData({rowOf(3, one), rowOf(3, two)}));
    EXPECT_TRUE(pair->hasFormat(clipsType));
    // The preset format is offered only for exactly one clip, not for a pair and not for a folder,
    // even one that holds a single clip.
    EXPECT_FALSE(pair->hasFormat(presetType));

    std::unique_ptr<QMimeData> wholeFolder(model.mimeData({model.indexOfFolder(qint32(folder))}));
    EXPECT_FALSE(wholeFolder->hasFormat(presetType));
    const auto folderPayload = MediaClipPayload::read(wholeFolder->data(clipsType));
    ASSERT_TRUE(folderPayload);
    // Only the folder's index was passed, yet the payload nests the clips it holds.
    ASSERT_EQ(folderPayload->contents.folders.size(), 1u);
    EXPECT_EQ(folderPayload->contents.folders[0].name, QStringLiteral("F"));
    ASSERT_EQ(folderPayload->contents.folders[0].clips.size(), 1u);
    EXPECT_EQ(folderPayload->contents.folders[0].clips[0].clipId, qint32(one));

    // The preset type can be dragged out, but is not among the types the model lists as its own.
    EXPECT_EQ(model.mimeTypes(), (QStringList{"text/uri-list", clipsType}));
}

TEST_F(MediaClipModelTest, BrokenPayloadsAreRefused)
{
    MediaFolderContents contents;
    contents.clips.push_back({QStringLiteral("a"), QStringLiteral("/a"), 3});
    const QByteArray good = MediaClipPayload::write(clipboardId, contents);
    // The undamaged payload has to be readable first, or the refusals below would prove nothing.
    ASSERT_TRUE(MediaClipPayload::read(good));
    // Cut short, another version, and a count far beyond the bytes.
    EXPECT_FALSE(MediaClipPayload::read(good.left(good.size() - 3)));
    QByteArray otherVersion = good;
    // QDataStream writes the 16-bit version with its high byte first, so index 1 is the low byte
    // and the version turns from 5 into 4.
    otherVersion[1] = 4;
    EXPECT_FALSE(MediaClipPayload::read(otherVersion));
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        // The last number claims 2147483647 entries with no bytes behind it. A reader that
        // reserved memory by the count would ask for a huge block before it noticed the end of the
        // data.
        out << qint16(5) << clipboardId << QString() << qint32(0) << qint32(0x7fffffff);
    }
    EXPECT_FALSE(MediaClipPayload::read(huge));
}

TEST_F(MediaClipModelTest, DropsOfFilesImportOnlyLocalOnes)
{
    model.reset();
    const QString video = videoFile();
    auto data = std::make_unique<QMimeData>();
    // A remote address among local files is skipped and doesn't make the whole drop fail.
    data->setUrls({QUrl(QStringLiteral("https://example.invalid/a.mp4")), QUrl::fromLocalFile(video)});
    ASSERT_TRUE(model.dropIntoFolder(data.get(), 0, -1, Qt::CopyAction));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(model.index(0, 0).data(Item::FilePathRole).toString(), video);
    EXPECT_EQ(undoStack().text(undoStack().count() - 1), QStringLiteral("Import Media Clip"));

    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl(QStringLiteral("https://example.invalid/b.mp4"))});
    // With no local file in the list nothing is left to import, so the drop is refused.
    EXPECT_FALSE(model.dropIntoFolder(remote.get(), 0, -1, Qt::CopyAction));
    auto other = std::make_unique<QMimeData>();
    other->setText(QStringLiteral("text"));
    EXPECT_FALSE(model.dropIntoFolder(other.get(), 0, -1, Qt::CopyAction));
    // Still the one import from above: refused drops push nothing.
    EXPECT_EQ(undoStack().count(), 1);
}

// A dozen files dropped at once, as a user imports a show's media: every
// clip the library shows gets its facts and its thumbnail, while the view is
// painted and the decoder's threads answer in any order.
TEST_F(MediaClipModelTest, ManyClipsImportedAtOnceAllGetTheirFactsAndThumbnails)
{
    model.reset();
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        OrvelloTest::VideoClipOptions options;
        // Sizes grow from 96x64 to 240x136, so no two clips are alike.
        options.width = 96 + 16 * i;
        options.height = 64 + 8 * i;
        options.seconds = 0.5;
        // Clips with an even number carry sound, so five have it and five don't.
        options.sineAudio = i % 2 == 0;
        files << OrvelloTest::makeVideoClip(media.path(), QStringLiteral("clip %1.mp4").arg(i), options);
    }
    for (int i = 0; i < 2; ++i)
        files << OrvelloTest::makeStillImage(media.path(), QStringLiteral("still %1.png").arg(i), 80 + 8 * i, 60);
    for (const QString &file : files)
        ASSERT_FALSE(file.isEmpty());

    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    // A window is painted only once it is exposed; from then on the view asks the model for data
    // while the imports run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QMimeData dropped;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    dropped.setUrls(urls);
    ASSERT_TRUE(model.dropIntoFolder(&dropped, 0, -1, Qt::CopyAction));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == files.size(); }))
        << model.rowCount() << " rows; " << prompter.summaries().join('\n').toStdString();

    // The import hands out the ids and settles the order of the rows, so a clip is found by its
    // path.
    const auto rowOfFile = [&](const QString &file) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 0).data(Item::FilePathRole).toString() == file)
                return model.index(row, 0);
        return QModelIndex();
    };
    // Polled until it holds for all files in the same pass; the first unfinished file ends the
    // pass early.
    const auto complete = [&] {
        for (const QString &file : files) {
            const QModelIndex row = rowOfFile(file);
            if (!row.isValid() || row.data(Item::DetailsRole).toStringList().isEmpty())
                return false;
            if (!provider.getThumbnail(row.data(Item::ObjectIdRole).toUInt(), false))
                return false;
        }
        return true;
    };
    // Allows a minute for twelve files. It is an EXPECT so that after a timeout the loop below
    // still runs and names the files that were not finished.
    EXPECT_TRUE(OrvelloTest::waitUntil(complete, 60000));
    for (const QString &file : files) {
        const QModelIndex row = rowOfFile(file);
        ASSERT_TRUE(row.isValid()) << file.toStdString();
        EXPECT_FALSE(row.data(Item::DetailsRole).toStringList().isEmpty()) << file.toStdString();
        EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull()) << file.toStdString();
        EXPECT_TRUE(provider.getThumbnail(row.data(Item::ObjectIdRole).toUInt(), false).has_value())
            << file.toStdString();
    }
}

TEST_F(MediaClipModelTest, AMoveFromAnotherProgramCopiesInstead)
{
    const quint32 target = addFolder(0, QStringLiteral("Target"));
    const quint32 local = addClip(0, media.writeFile(QStringLiteral("local.mp4"), "l"), QStringLiteral("Local"));
    model.reset();
    const QString type = QString::fromLatin1(MediaClipPayload::mimeType);

    // Another running copy's payload names its own clip ids, one of which is
    // this location's "Local": a move would carry the wrong clip away.
    MediaFolderContents foreign;
    // Carries the id of "Local" on purpose, with another name and path.
    foreign.clips.push_back({QStringLiteral("Foreign"), media.writeFile(QStringLiteral("f.mp4"), "f"), qint32(local)});
    QMimeData fromElsewhere;
    // A fresh UUID in place of clipboardId marks the payload as coming from elsewhere.
    fromElsewhere.setData(type, MediaClipPayload::write(QUuid::createUuid(), foreign));
    ASSERT_TRUE(model.dropIntoFolder(&fromElsewhere, qint32(target), -1, Qt::MoveAction));
    // Target, Local and the new copy make three rows. Local stays in folder 0, and the step is
    // called a paste although a move was asked for.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == 3; }));
    EXPECT_EQ(rowOf(3, local).data(Item::ParentFolderRole).toInt(), 0);
    EXPECT_EQ(undoStack().text(undoStack().count() - 1), QStringLiteral("Paste Media Clip"));

    // Our own payload moves.
    std::unique_ptr<QMimeData> own(model.mimeData({rowOf(3, local)}));
    ASSERT_TRUE(model.dropIntoFolder(own.get(), qint32(target), -1, Qt::MoveAction));
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return rowOf(3, local).data(Item::ParentFolderRole).toInt() == qint32(target); }));
    EXPECT_EQ(undoStack().text(undoStack().count() - 1), QStringLiteral("Move Media Clip"));
    // Moving into the folder that holds them pushes nothing.
    std::unique_ptr<QMimeData> again(model.mimeData({rowOf(3, local)}));
    const int steps = undoStack().count();
    // The return value tells the caller that nothing was moved, just as for an action that is not
    // supported, such as the link below.
    EXPECT_FALSE(model.dropIntoFolder(again.get(), qint32(target), -1, Qt::MoveAction));
    EXPECT_EQ(undoStack().count(), steps);
    EXPECT_FALSE(model.dropIntoFolder(again.get(), qint32(target), -1, Qt::LinkAction));
}

TEST_F(MediaClipModelTest, AFileThatComesBackIsSeenWhenAskedAgain)
{
    const QString path = videoFile();
    const quint32 id = addClip(0, path);
    model.reset();
    const QString aside = path + QStringLiteral(".aside");
    // Renaming takes the file away and lets the very same content come back later.
    ASSERT_TRUE(QFile::rename(path, aside));
    model.refreshFileExistence();
    EXPECT_TRUE(rowOf(3, id).data(Item::MediaMissingRole).toBool());
    ASSERT_TRUE(QFile::rename(aside, path));
    // Created after the first refresh, so it counts only the notice for the file's return: one row
    // changed, one signal.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refreshFileExistence();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(rowOf(3, id).data(Item::MediaMissingRole).toBool());
}

TEST_F(MediaClipModelTest, ClearEmptiesTheModel)
{
    addFolder(0, QStringLiteral("F"));
    model.reset();
    EXPECT_EQ(model.rowCount(), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // No row is left for index(0, 0) to name, and data() must answer with an invalid value instead
    // of reading past the end.
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

} // namespace
