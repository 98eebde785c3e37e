/*
 * Checks the palette model of play actions from its rows to the dropped payload and back. A row's
 * kind and optional mode decide its label, its icon and the bytes it puts in a drag, and
 * createPlayActionFromMimeData turns those bytes into an action again. The table expectedRows is
 * the common reference for both directions. Drags from the media library, built here field by
 * field, become media actions and win over a play-action payload in the same data. The last test
 * switches the first two rows off and on again.
 */
#include "controllers_views/play_action_type_model.h"

#include "kiv/play_action.h"

#include <QDataStream>
#include <QMimeData>
#include <QIcon>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using Kiv::PlayAction;

// The position in the table below is the model's row, so the order of the entries is part of what
// is expected.
struct ExpectedRow
{
    uint kind;
    // Empty for a kind that has no mode. Only kind 4 is split by mode, into three rows.
    std::optional<uint> mode;
    const char *text;
};

// A row number is not a kind: row 2 has kind 3, and rows 4 to 6 share kind 4. Kind 2, the jump,
// has no row.
const ExpectedRow expectedRows[] = {
    {0, std::nullopt, "Play media"},   {1, std::nullopt, "Delay"},
    {3, std::nullopt, "Fire trigger"}, {5, std::nullopt, "Master intensity"},
    {4, 0u, "Start timeline"},         {4, 1u, "Release timeline"},
    {4, 2u, "Toggle timeline"},
};

// Rows are drag sources only: neither dropping nor editing is among the flags.
constexpr Qt::ItemFlags enabledFlags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;

TEST(PlayActionTypeModel, SevenRowsWithKindModeLabelAndFlags)
{
    PlayActionTypeModel model;
    ASSERT_EQ(model.rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        const ExpectedRow &expected = expectedRows[row];
        const QModelIndex index = model.index(row, 0);
        EXPECT_EQ(index.data().toString(), QString::fromLatin1(expected.text));
        // Qt::UserRole is 256, so the kind role is the first one after it and the mode role, 258,
        // the second.
        const QVariant kind = index.data(257);
        // The type is compared as well as the value, because toUInt() would also convert an int or
        // a numeric text.
        EXPECT_EQ(kind.metaType(), QMetaType::fromType<uint>());
        EXPECT_EQ(kind.toUInt(), expected.kind);
        const QVariant mode = index.data(258);
        // Rows without a mode carry no value at all in the mode role.
        EXPECT_EQ(mode.isValid(), expected.mode.has_value());
        if (expected.mode) {
            EXPECT_EQ(mode.metaType(), QMetaType::fromType<uint>());
            EXPECT_EQ(mode.toUInt(), *expected.mode);
        }
        EXPECT_EQ(model.flags(index), enabledFlags);
        // Each test runs in a process of its own, where the model is the
        // first to ask for the icons: they load without any view's help.
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
        // The static lookup needs no model and must agree with the label of the row.
        EXPECT_EQ(PlayActionTypeModel::typeText(int(expected.kind),
                                                expected.mode ? std::optional<int>(int(*expected.mode)) : std::nullopt),
                  QString::fromLatin1(expected.text));
    }
    // A jump has no label, and neither has a timeline with no mode or with one beyond 0 to 2.
    // QString() compares equal to any empty text, so null and empty both pass.
    EXPECT_EQ(PlayActionTypeModel::typeText(PlayAction::Jump), QString());
    EXPECT_EQ(PlayActionTypeModel::typeText(PlayAction::Timeline, 3), QString());
    EXPECT_EQ(PlayActionTypeModel::typeText(PlayAction::Timeline), QString());
    EXPECT_TRUE(PlayActionTypeModel::typeIcon(PlayAction::Jump).isNull());
    EXPECT_TRUE(PlayActionTypeModel::typeIcon(9).isNull());
}

TEST(PlayActionTypeModel, DragPayloadsByRow)
{
    struct Case
    {
        int row;
        const char *mimeType;
        QByteArray bytes;
    };
    // The payload is one byte of kind, followed by one byte of mode for a timeline only: row 5 is
    // kind 4 with mode 1, hence 0401. Media and delay travel under the first format and the other
    // kinds under the second, so the format alone tells the two groups apart.
    const Case cases[] = {
        {0, "application/x-com-quentacontrols-playlistaction-main", QByteArray::fromHex("00")},
        {1, "application/x-com-quentacontrols-playlistaction-main", QByteArray::fromHex("01")},
        {2, "application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("03")},
        {3, "application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("05")},
        {4, "application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("0400")},
        {5, "application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("0401")},
        {6, "application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("0402")},
    };
    PlayActionTypeModel model;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The caller owns what mimeData returns.
        std::unique_ptr<QMimeData> data(model.mimeData({model.index(c.row, 0)}));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->formats(), QStringList{QString::fromLatin1(c.mimeType)});
        EXPECT_EQ(data->data(QString::fromLatin1(c.mimeType)), c.bytes);

        // What the palette drags, a drop turns back into the row's action.
        const std::unique_ptr<PlayAction> dropped =
            PlayActionTypeModel::createPlayActionFromMimeData(data.get(), QUuid());
        // This way reads the index directly and needs no payload, so comparing the two actions
        // checks the encoding and decoding together.
        const std::unique_ptr<PlayAction> clicked =
            PlayActionTypeModel::createPlayActionFromIndex(model.index(c.row, 0));
        ASSERT_NE(dropped, nullptr);
        ASSERT_NE(clicked, nullptr);
        EXPECT_EQ(dropped->playActionKind(), expectedRows[c.row].kind);
        EXPECT_TRUE(Kiv::samePlayAction(*dropped, *clicked));
        // The cast succeeds for rows 4 to 6, and these have a mode in the table, so reading the
        // optional is valid there.
        if (const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(dropped.get())) {
            EXPECT_EQ(uint(timeline->getMode()), *expectedRows[c.row].mode);
        }
    }
    // A drag carries exactly one action: no row or two rows give no data at all.
    EXPECT_EQ(model.mimeData({}), nullptr);
    EXPECT_EQ(model.mimeData({model.index(0, 0), model.index(1, 0)}), nullptr);
    EXPECT_EQ(PlayActionTypeModel::createPlayActionFromIndex(QModelIndex()), nullptr);
}

TEST(PlayActionTypeModel, ForeignOrBrokenPlayActionPayloadsGiveNoAction)
{
    // The fifth payload has a known format but not even a kind byte. The sixth has a byte that
    // would mean a delay, under a format that is not the palette's.
    const std::pair<const char *, QByteArray> cases[] = {
        {"application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("02")}, // jump
        {"application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("07")}, // unknown
        {"application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("04")}, // mode cut off
        {"application/x-com-quentacontrols-playlistaction-any", QByteArray::fromHex("0409")}, // unknown mode
        {"application/x-com-quentacontrols-playlistaction-main", QByteArray()},
        {"text/plain", QByteArray::fromHex("01")},
    };
    for (const auto &[type, bytes] : cases) {
        SCOPED_TRACE(type);
        QMimeData data;
        data.setData(QString::fromLatin1(type), bytes);
        EXPECT_EQ(PlayActionTypeModel::createPlayActionFromMimeData(&data, QUuid()), nullptr);
    }
    EXPECT_EQ(PlayActionTypeModel::createPlayActionFromMimeData(nullptr, QUuid()), nullptr);
}

// The media library's payload of clips and folders as it writes it.
struct Folder
{
    QString name;
    // The unnamed outer folder of each drag below has the id -1.
    qint32 id = -1;
    // A vector may name its element type before that type is complete, which lets a folder hold
    // folders.
    std::vector<Folder> children;
    std::vector<qint32> clips;
};

// Writes name, id, the number of subfolders, each subfolder in the same way, then the number of
// clips and the clips. Each count stands before its list, so a reader knows how far to go. An
// outer folder with clip 42 gives an empty name, -1, 0, 1, "clip 42", "/media/42.mov", 42.
void writeFolder(QDataStream &out, const Folder &folder)
{
    // The stream writes as many bytes as the type has, so the cast fixes the count at four.
    out << folder.name << folder.id << qint32(folder.children.size());
    for (const Folder &child : folder.children)
        writeFolder(out, child);
    out << qint32(folder.clips.size());
    for (qint32 clip : folder.clips)
        out << QStringLiteral("clip %1").arg(clip) << QStringLiteral("/media/%1.mov").arg(clip) << clip;
}

// The format version and the writer's id stand before the folders, so a reader can turn the drag
// down before it reads any of them.
std::unique_ptr<QMimeData> mediaDrag(qint16 version, const QUuid &writer, const Folder &outer)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << writer;
    writeFolder(out, outer);
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("application/x-com-quentacontrols-mediaclipfolders"), bytes);
    return data;
}

TEST(PlayActionTypeModel, MediaLibraryDragsBecomeMediaActions)
{
    const QUuid own = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    struct Case
    {
        const char *what;
        qint16 version;
        QUuid writer;
        Folder outer;
        qint32 clip;
    };
    // Only the first case gives a clip id. The folder case holds clip 7 inside "Loops", yet gives
    // -1: clips in subfolders are not looked for.
    const Case cases[] = {
        {"one own clip", 5, own, Folder{{}, -1, {}, {42}}, 42},
        {"another instance's clip", 5, other, Folder{{}, -1, {}, {42}}, -1},
        {"two clips", 5, own, Folder{{}, -1, {}, {42, 43}}, -1},
        {"a folder", 5, own, Folder{{}, -1, {Folder{QStringLiteral("Loops"), 3, {}, {7}}}, {}}, -1},
        {"a folder and a clip", 5, own, Folder{{}, -1, {Folder{QStringLiteral("Loops"), 3, {}, {}}}, {42}}, -1},
        {"an older format", 4, own, Folder{{}, -1, {}, {42}}, -1},
        {"no clipboard id", 5, QUuid(), Folder{{}, -1, {}, {42}}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QMimeData> data = mediaDrag(c.version, c.writer, c.outer);
        EXPECT_EQ(PlayActionTypeModel::getMediaClipIdFromMimeData(data.get(), own), c.clip);
        // A play-action payload beside it does not win over the media.
        data->setData(QStringLiteral("application/x-com-quentacontrols-playlistaction-main"),
                      QByteArray::fromHex("01"));
        // A media drag gives a media action even when no clip could be taken from it.
        const std::unique_ptr<PlayAction> action = PlayActionTypeModel::createPlayActionFromMimeData(data.get(), own);
        const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(action.get());
        ASSERT_NE(media, nullptr);
        // For -1 the cast gives 4294967295, the largest quint32, so that value marks an action
        // without a clip.
        EXPECT_EQ(media->getMediaClipId(), quint32(c.clip));
    }

    auto truncated = std::make_unique<QMimeData>();
    // The clip id is the last thing written, so cutting two bytes leaves everything before it
    // readable and only half of the id.
    truncated->setData(QStringLiteral("application/x-com-quentacontrols-mediaclipfolders"),
                       mediaDrag(5, own, Folder{{}, -1, {}, {42}})
                           ->data(QStringLiteral("application/x-com-quentacontrols-mediaclipfolders"))
                           .chopped(2));
    EXPECT_EQ(PlayActionTypeModel::getMediaClipIdFromMimeData(truncated.get(), own), -1);
}

TEST(PlayActionTypeModel, MediaAndDelayCanBeTakenOutOfThePalette)
{
    PlayActionTypeModel model;
    int flagChanges = 0;
    // Changed flags have no signal of their own; a view hears of them through dataChanged.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++flagChanges; });
    model.setMediaAndDelayDisabled(true);
    EXPECT_TRUE(model.isMediaAndDelayDisabled());
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(1, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(2, 0)), enabledFlags);
    const int afterFirst = flagChanges;
    // One signal for both rows or one for each would do, so only the presence of a signal is
    // required.
    EXPECT_GT(afterFirst, 0);
    // Setting the value it already has must stay silent.
    model.setMediaAndDelayDisabled(true);
    EXPECT_EQ(flagChanges, afterFirst);
    model.setMediaAndDelayDisabled(false);
    EXPECT_EQ(model.flags(model.index(0, 0)), enabledFlags);
    EXPECT_EQ(model.flags(model.index(1, 0)), enabledFlags);
}

} // namespace
