#pragma once

#include <QIcon>
#include <QStandardItemModel>
#include <QUuid>

#include <memory>
#include <optional>

namespace Kiv {
class PlayAction;
}

// The palette of play-action kinds that the playlist editor takes new
// actions from, by drag and drop or double click.
class PlayActionTypeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int ModeRole = Qt::UserRole + 2;

    static QString mainMimeType() { return QStringLiteral("application/x-com-quentacontrols-playlistaction-main"); }
    static QString anyMimeType() { return QStringLiteral("application/x-com-quentacontrols-playlistaction-any"); }
    static QString mediaClipFoldersMimeType()
    {
        return QStringLiteral("application/x-com-quentacontrols-mediaclipfolders");
    }

    explicit PlayActionTypeModel(QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // Media and delay actions belong only in a playlist's main section.
    void setMediaAndDelayDisabled(bool disabled);
    bool isMediaAndDelayDisabled() const { return m_mediaAndDelayDisabled; }

    // The caller owns the results; null when the index or data names no
    // kind of the palette.
    static std::unique_ptr<Kiv::PlayAction> createPlayActionFromIndex(const QModelIndex &index);
    // The clipboard id tells a clip dragged from this application's media
    // library from one of another running instance.
    static std::unique_ptr<Kiv::PlayAction> createPlayActionFromMimeData(const QMimeData *data,
                                                                         const QUuid &ownClipboardId);
    // The clip of a drag of exactly one clip and no folder from this
    // application's media library; -1 otherwise.
    static qint32 getMediaClipIdFromMimeData(const QMimeData *data, const QUuid &ownClipboardId);

    // Kinds and modes outside the palette give an empty text and icon.
    static QString typeText(int kind, std::optional<int> mode = std::nullopt);
    static QIcon typeIcon(int kind, std::optional<int> mode = std::nullopt);

    // Sets every row's text again in the current language. Runs by itself
    // on each language change: the palette and the type boxes of the rows
    // that share the model follow through dataChanged.
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTypeRow(int kind, std::optional<int> mode);

    bool m_mediaAndDelayDisabled = false;
};
