#pragma once

#include "kiv/play_action.h"

#include "ui_playlist_picker_widget.h"

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QAbstractItemModel;

namespace Tamsel {
class TamselTabTitle;
} // namespace Tamsel

namespace Archive {
template<class T>
class ArrayChange;
} // namespace Archive

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

// The rows of a playlist's summary, one per action that does something when
// played (jumps, the loop's included, make none), appended to a list model.
class SummaryVisitor : public Kiv::PlaylistVisitor
{
public:
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int ModeRole = Qt::UserRole + 2;
    static constexpr int TextRole = Qt::UserRole + 3;
    // The kind of a heading row.
    static constexpr int HeadingKind = 6;

    explicit SummaryVisitor(QStandardItemModel &model) : m_model(model) {}
    ~SummaryVisitor() override;

    void visit(Kiv::MediaPlayAction &action) override;
    void visit(Kiv::DelayPlayAction &action) override;
    void visit(Kiv::TriggerPlayAction &action) override;
    void visit(Kiv::TimelinePlayAction &action) override;
    void visit(Kiv::IntensityPlayAction &action) override;

    void addHeading(const QString &text);

private:
    void addRow(int kind, int mode, const QString &text);

    QStandardItemModel &m_model;
};

// Paints a summary row: the action's type icon and label, then its value; a
// heading centred.
class SummaryViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SummaryViewDelegate(const QFont &font, QObject *parent);

    int labelColumnWidth() const { return m_labelWidth; }
    // The labels are the language's: measured again when it changes.
    void measureLabels();
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_font;
    int m_labelWidth = 0;
};

// The choice of the playlist a scheduled event plays, with a summary of that
// playlist below it: one line per action, grouped by section. The buttons
// only report their clicks; the owner creates, duplicates or edits.
class PlaylistPickerWidget : public QWidget
{
    Q_OBJECT

public:
    // The room a summary line keeps for its parameter text beside the label.
    static constexpr int summaryTextWidth = 200;

    // The metadata source goes to the delegate of the list of playlists; the
    // playlists and their order are the sort model's.
    PlaylistPickerWidget(Kiv::MediaMetaDataSource *delegateModel, QAbstractItemModel *playlistSortModel,
                         QWidget *parent = nullptr);

    qint32 currentPlaylist() const { return m_currentPlaylist; }
    void setCurrentPlaylist(qint32 id);
    void selectFirstPlaylist();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void refreshSummary();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);

    const Ui::PlaylistPickerWidget &form() const { return ui; }
    QStandardItemModel *summaryModel() const { return m_summary; }

signals:
    void newButtonClicked();
    void duplicateButtonClicked();
    void editButtonClicked();
    void playlistChanged();

protected:
    // The scheduled-event editor is built once, with the page: its picker
    // must follow a later change of language like the rest of the dialog.
    void changeEvent(QEvent *event) override;

private:
    void onActivated(int index);
    void applySummaryGrid();

    Ui::PlaylistPickerWidget ui;
    Tamsel::TamselTabTitle *m_title = nullptr;
    SummaryViewDelegate *m_delegate = nullptr;
    QStandardItemModel *m_summary;
    qint32 m_currentPlaylist = -1;
    bool m_readOnly = false;
};
