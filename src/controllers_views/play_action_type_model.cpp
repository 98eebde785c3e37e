/*
 * Fills the palette from one constant table and turns its rows, or data dragged from them, into
 * new play actions. Each item keeps its kind and, for timelines, its mode as item data; drags,
 * creation and retranslation read those two roles back rather than the row number. A drag writes
 * the kind as one byte, with a mode byte after it for timelines, and createPlayActionFromMimeData
 * reads the same layout. Both creation paths end in newAction, which refuses what the table does
 * not offer. Clip drags from the media library use a format of their own.
 */
#include "controllers_views/play_action_type_model.h"

#include "kiv/play_action.h"
#include "media_library_views/object_folder_model.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QMimeData>

#include <array>

// The icons are in this library's resources and the media library's; a
// static library's resources are registered only when something names their
// initialiser, outside any namespace.
static void registerPlayActionIcons()
{
    Q_INIT_RESOURCE(controllers_views);
    initialiseMediaLibraryResources();
}

namespace {

using Kiv::PlayAction;

// The text stays in the source language here and is translated at each lookup. An empty mode means
// that the kind alone names the row.
struct TypeRow
{
    int kind;
    std::optional<int> mode;
    const char *text;
    const char *icon;
};

// The palette's rows in their order. Jump actions come only with a loop and
// have no row.
const std::array<TypeRow, 7> typeRows{{
    {PlayAction::Media, std::nullopt, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Play media"),
     "qnta:/icons/object_folder.svg"},
    {PlayAction::Delay, std::nullopt, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Delay"),
     "qnta:/icons/timeline_hold.svg"},
    {PlayAction::Trigger, std::nullopt, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Fire trigger"),
     "qnta:/icons/actions/action_enqueue_trigger.svg"},
    {PlayAction::Intensity, std::nullopt, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Master intensity"),
     "qnta:/icons/actions/action_set_intensity.svg"},
    {PlayAction::Timeline, Kiv::TimelinePlayAction::Start, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Start timeline"),
     "qnta:/icons/actions/action_start_timeline.svg"},
    {PlayAction::Timeline, Kiv::TimelinePlayAction::Stop, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Release timeline"),
     "qnta:/icons/actions/action_release_timeline.svg"},
    {PlayAction::Timeline, Kiv::TimelinePlayAction::Toggle, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Toggle timeline"),
     "qnta:/icons/actions/action_toggle_timeline.svg"},
}};

// Only timeline rows carry a mode; for the others any mode names the row.
const TypeRow *findRow(int kind, std::optional<int> mode)
{
    for (const TypeRow &row : typeRows) {
        if (row.kind != kind)
            continue;
        // A timeline kind without a mode finds nothing, since every timeline row has one. The
        // result points into typeRows, which typeIcon relies on to work out an index.
        if (!row.mode || row.mode == mode)
            return &row;
    }
    return nullptr;
}

// Leaves out the editable and drop flags that a QStandardItem has by default, so a view can
// neither rename a row nor drop onto it.
constexpr Qt::ItemFlags rowFlags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;

// Null for a kind without a case here. The mode counts only for timelines and is ignored for the
// rest.
std::unique_ptr<PlayAction> newAction(int kind, std::optional<int> mode)
{
    switch (kind) {
    case PlayAction::Media: return std::make_unique<Kiv::MediaPlayAction>();
    case PlayAction::Delay: return std::make_unique<Kiv::DelayPlayAction>();
    case PlayAction::Trigger: return std::make_unique<Kiv::TriggerPlayAction>();
    case PlayAction::Timeline: {
        // The mode may come straight from a drag payload, so it must match a table row before
        // setMode gets it.
        if (!mode || !findRow(kind, mode))
            return nullptr;
        auto action = std::make_unique<Kiv::TimelinePlayAction>();
        action->setMode(*mode);
        return action;
    }
    case PlayAction::Intensity: return std::make_unique<Kiv::IntensityPlayAction>();
    default: return nullptr;
    }
}

} // namespace

PlayActionTypeModel::PlayActionTypeModel(QObject *parent) : QStandardItemModel(parent)
{
    // Rows go in by table order; setMediaAndDelayDisabled depends on that order.
    for (const TypeRow &row : typeRows)
        addTypeRow(row.kind, row.mode);
    // Only the application hears of a language change; no model does.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

void PlayActionTypeModel::retranslate()
{
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *entry = item(row);
        const QVariant mode = entry->data(ModeRole);
        // An invalid ModeRole value means the row has no mode. Testing validity rather than the
        // number keeps a mode of 0 distinct from none.
        const QString text = typeText(int(entry->data(KindRole).toUInt()),
                                      mode.isValid() ? std::optional<int>(int(mode.toUInt())) : std::nullopt);
        if (entry->text() != text)
            entry->setText(text);
    }
}

bool PlayActionTypeModel::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees the events of other objects, so the watched
    // object is checked as well; otherwise each widget's own LanguageChange would set the texts
    // again. The event is passed on, not consumed.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
        retranslate();
    return QStandardItemModel::eventFilter(watched, event);
}

void PlayActionTypeModel::addTypeRow(int kind, std::optional<int> mode)
{
    // The item is filled in completely before appendRow, so views first see it with its text, icon
    // and flags in place. The model owns it from then on.
    auto *item = new QStandardItem(typeText(kind, mode));
    item->setData(uint(kind), KindRole);
    if (mode)
        item->setData(uint(*mode), ModeRole);
    item->setFlags(rowFlags);
    item->setData(typeIcon(kind, mode), Qt::DecorationRole);
    appendRow(item);
}

QStringList PlayActionTypeModel::mimeTypes() const
{
    return {mainMimeType(), anyMimeType()};
}

QMimeData *PlayActionTypeModel::mimeData(const QModelIndexList &indexes) const
{
    // A drag carries one action, so a selection of several rows gives no data.
    if (indexes.size() != 1)
        return nullptr;
    const QModelIndex &index = indexes.front();
    bool isKind = false;
    const uint kind = index.data(KindRole).toUInt(&isKind);
    if (!isKind)
        return nullptr;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Readers must keep to these widths: a media row gives a payload of one byte, a timeline row
    // one of two.
    out << qint8(kind);
    if (kind == PlayAction::Timeline)
        out << qint8(index.data(ModeRole).toUInt());
    auto *data = new QMimeData;
    // The format itself tells a drop target where the action may go, without its reading the
    // payload.
    const bool mainOnly = kind == PlayAction::Media || kind == PlayAction::Delay;
    data->setData(mainOnly ? mainMimeType() : anyMimeType(), payload);
    return data;
}

void PlayActionTypeModel::setMediaAndDelayDisabled(bool disabled)
{
    if (disabled == m_mediaAndDelayDisabled)
        return;
    // Media and delay are the first two entries of typeRows. Moving them in the table means
    // changing these numbers too.
    for (int row : {0, 1}) {
        if (QStandardItem *entry = item(row))
            entry->setFlags(disabled ? Qt::NoItemFlags : rowFlags);
    }
    m_mediaAndDelayDisabled = disabled;
}

std::unique_ptr<PlayAction> PlayActionTypeModel::createPlayActionFromIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    bool isKind = false;
    // The conversion fails when the index holds no kind, which keeps such an index from passing as
    // kind 0.
    const uint kind = index.data(KindRole).toUInt(&isKind);
    if (!isKind)
        return nullptr;
    const QVariant mode = index.data(ModeRole);
    return newAction(int(kind), mode.isValid() ? std::optional<int>(int(mode.toUInt())) : std::nullopt);
}

std::unique_ptr<PlayAction> PlayActionTypeModel::createPlayActionFromMimeData(const QMimeData *data,
                                                                              const QUuid &ownClipboardId)
{
    if (!data)
        return nullptr;
    // Looked at first, so data that carries both this format and a palette format is taken as a
    // clip.
    if (data->hasFormat(mediaClipFoldersMimeType())) {
        const qint32 clipId = getMediaClipIdFromMimeData(data, ownClipboardId);
        return std::make_unique<Kiv::MediaPlayAction>(quint32(clipId));
    }
    QByteArray payload;
    if (data->hasFormat(mainMimeType()))
        payload = data->data(mainMimeType());
    else if (data->hasFormat(anyMimeType()))
        payload = data->data(anyMimeType());
    else
        return nullptr;
    QDataStream in(payload);
    qint8 kind = -1;
    in >> kind;
    // An empty payload ends here, as the stream has run out.
    if (in.status() != QDataStream::Ok)
        return nullptr;
    if (kind == PlayAction::Media)
        return std::make_unique<Kiv::MediaPlayAction>();
    std::optional<int> mode;
    // Only timelines have a second byte to read, as mimeData writes it.
    if (kind == PlayAction::Timeline) {
        qint8 timelineMode = -1;
        in >> timelineMode;
        // A payload cut short after the kind names no mode.
        if (in.status() != QDataStream::Ok)
            return nullptr;
        mode = timelineMode;
    }
    return newAction(kind, mode);
}

qint32 PlayActionTypeModel::getMediaClipIdFromMimeData(const QMimeData *data, const QUuid &ownClipboardId)
{
    if (!data || !data->hasFormat(mediaClipFoldersMimeType()))
        return -1;
    const QByteArray payload = data->data(mediaClipFoldersMimeType());
    QDataStream in(payload);
    qint16 version = 0;
    QUuid clipboardId;
    in >> version >> clipboardId;
    // A null own id is refused outright; otherwise it would match a payload whose id is null too.
    if (in.status() != QDataStream::Ok || version != 5 || ownClipboardId.isNull() || clipboardId != ownClipboardId)
        return -1;
    // Only the outer record matters: a drag with any folder in it is not a
    // single clip, so the child records are never read.
    QString name;
    qint32 folderId = -1;
    qint32 childCount = -1;
    in >> name >> folderId >> childCount;
    // The status has to be tested along with the count: a read past the end leaves 0 in
    // childCount, which would look like a folder without children.
    if (in.status() != QDataStream::Ok || childCount != 0)
        return -1;
    qint32 clipCount = -1;
    QString clipName;
    QString clipPath;
    qint32 clipId = -1;
    in >> clipCount >> clipName >> clipPath >> clipId;
    // The first clip is read before the count is judged. With two clips its fields are read and
    // then discarded; with none, the count refuses the drag whatever followed.
    if (in.status() != QDataStream::Ok || clipCount != 1)
        return -1;
    return clipId;
}

QString PlayActionTypeModel::typeText(int kind, std::optional<int> mode)
{
    const TypeRow *row = findRow(kind, mode);
    // The context must equal the one in the table's QT_TRANSLATE_NOOP entries, or the lookup finds
    // no translation.
    return row ? QCoreApplication::translate("PlayActionTypeModel", row->text) : QString();
}

QIcon PlayActionTypeModel::typeIcon(int kind, std::optional<int> mode)
{
    // Loaded once and kept: the palette and the playlist editors ask often.
    // The icons are kept as first loaded, so their resources must be there
    // by then, whichever view asks first.
    static const std::array<QIcon, typeRows.size()> icons = [] {
        registerPlayActionIcons();
        std::array<QIcon, typeRows.size()> loaded;
        for (std::size_t i = 0; i < typeRows.size(); ++i)
            loaded[i] = QIcon(QString::fromLatin1(typeRows[i].icon));
        return loaded;
    }();
    const TypeRow *row = findRow(kind, mode);
    // The distance from the start of the table is the icon's index: "Release timeline" is the
    // sixth row, so it takes icons[5].
    return row ? icons[std::size_t(row - typeRows.data())] : QIcon();
}
