/*
 * Lets the user choose a playlist in a combo box and shows a read-only summary of its actions
 * below. A user's pick, setCurrentPlaylist and selectFirstPlaylist all store the id in
 * m_currentPlaylist, where -1 means no choice, and call refreshSummary. That empties the summary
 * model and sends a SummaryVisitor through the playlist's sections to fill it again.
 * SummaryViewDelegate paints each row from the kind, mode and text roles the visitor stored. Of
 * the three ways to choose, only the user's pick emits playlistChanged.
 */
#include "playlist_views/playlist_picker_widget.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/play_action_type_model.h"
#include "kiv/play_action_texts.h"
#include "kiv/playlist.h"
#include "playlist_views/playlist_list_delegate.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_change.h"

#include <QComboBox>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Fills ModeRole for the kinds that have no mode, so the role can hold a plain int. modeOf turns
// it back into an empty optional, so a real mode must not have this value.
constexpr int noMode = INT_MAX;

// The kinds and modes whose labels the label column must hold.
const std::pair<int, std::optional<int>> labelledKinds[] = {
    {0, std::nullopt}, {1, std::nullopt}, {3, std::nullopt}, {5, std::nullopt}, {4, 0}, {4, 1}, {4, 2},
};

// A row that never set ModeRole, such as a heading, would read as mode 0 here and not as "no
// mode", because an invalid QVariant converts to 0.
std::optional<int> modeOf(const QModelIndex &index)
{
    const int mode = index.data(SummaryVisitor::ModeRole).toInt();
    return mode == noMode ? std::nullopt : std::optional<int>(mode);
}

} // namespace

// The summary's rows.

SummaryVisitor::~SummaryVisitor() = default;

// The kind and mode are handed on unchanged to PlayActionTypeModel when the row is painted, so
// they must follow its numbering. The model owns the item once it is appended and deletes it on
// clear().
void SummaryVisitor::addRow(int kind, int mode, const QString &text)
{
    auto *item = new QStandardItem;
    item->setData(kind, KindRole);
    item->setData(mode, ModeRole);
    item->setData(text, TextRole);
    m_model.appendRow(item);
}

void SummaryVisitor::addHeading(const QString &text)
{
    auto *item = new QStandardItem;
    item->setData(HeadingKind, KindRole);
    item->setData(text, TextRole);
    m_model.appendRow(item);
}

void SummaryVisitor::visit(Kiv::MediaPlayAction &action)
{
    addRow(0, noMode, getMediaPlayActionText(action));
}

void SummaryVisitor::visit(Kiv::DelayPlayAction &action)
{
    addRow(1, noMode, getDelayPlayActionText(action));
}

void SummaryVisitor::visit(Kiv::TriggerPlayAction &action)
{
    addRow(3, noMode, getTriggerPlayActionText(action));
}

// This is the only kind that stores a real mode, which is why labelledKinds measures kind 4 three
// times, with modes 0, 1 and 2.
void SummaryVisitor::visit(Kiv::TimelinePlayAction &action)
{
    addRow(4, action.getMode(), getTimelinePlayActionText(action));
}

void SummaryVisitor::visit(Kiv::IntensityPlayAction &action)
{
    addRow(5, noMode, getIntensityPlayActionText(action));
}

// Painting the summary.

SummaryViewDelegate::SummaryViewDelegate(const QFont &font, QObject *parent) : QStyledItemDelegate(parent), m_font(font)
{
    measureLabels();
}

// The column is the widest label in the current language plus 12 pixels: a widest label of 90
// gives 102. paint starts the label 6 pixels after the icon and the value at the end of the
// column, so at least 6 pixels stay free between them. The grid's cell width is derived from this
// result, so applySummaryGrid has to run after it.
void SummaryViewDelegate::measureLabels()
{
    const QFontMetrics metrics(m_font);
    int widest = 0;
    for (const auto &[kind, mode] : labelledKinds)
        widest = std::max(widest, metrics.horizontalAdvance(PlayActionTypeModel::typeText(kind, mode)));
    m_labelWidth = widest + 12;
}

void SummaryViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setFont(m_font);
    const QRect &rect = option.rect;
    const int kind = index.data(SummaryVisitor::KindRole).toInt();
    const QString text = index.data(SummaryVisitor::TextRole).toString();
    // Headings leave before the mode is read, since they store none. This exit needs its own
    // restore() to match the save() above.
    if (kind == SummaryVisitor::HeadingKind) {
        painter->drawText(rect, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    const std::optional<int> mode = modeOf(index);
    const QSize iconSize = option.decorationSize;
    const int w = iconSize.width();
    const QFontMetrics metrics(m_font);
    const QPixmap icon = PlayActionTypeModel::typeIcon(kind, mode).pixmap(iconSize, QIcon::Normal, QIcon::Off);
    painter->drawPixmap(rect.left() + 2, rect.top(), icon);
    painter->drawText(rect.left() + w + 6, rect.bottom(), PlayActionTypeModel::typeText(kind, mode));
    // The room left after the icon and the label column. QRect::right() is left + width - 1, hence
    // the + 1: a cell 300 wide with a 16-pixel icon and a column of 102 leaves 182 pixels, and a
    // longer text ends in an ellipsis.
    const int width = rect.right() - rect.left() - w - m_labelWidth + 1;
    painter->drawText(rect.left() + w + m_labelWidth, rect.bottom(), metrics.elidedText(text, Qt::ElideRight, width));
    painter->restore();
}

// The picker.

PlaylistPickerWidget::PlaylistPickerWidget(Kiv::MediaMetaDataSource *delegateModel,
                                           QAbstractItemModel *playlistSortModel, QWidget *parent)
    : QWidget(parent), m_summary(new QStandardItemModel(this))
{
    ui.setupUi(this);
    m_title = new Tamsel::TamselTabTitle(tr("Playlist"), this);
    ui.verticalLayout->insertWidget(0, m_title);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    ui.gridLayout->setContentsMargins(margin, 0, margin, 0);
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);

    const int fontHeight = fontMetrics().height();
    ui.summaryView->setModel(m_summary);
    ui.summaryView->setWrapping(true);
    ui.summaryView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui.summaryView->setIconSize(QSize(fontHeight, fontHeight));
    // Must exist before applySummaryGrid, which reads the label column's width from it. The
    // delegate keeps a copy of the font the widget has at this moment.
    m_delegate = new SummaryViewDelegate(font(), ui.summaryView);
    applySummaryGrid();
    ui.summaryView->setUniformItemSizes(true);
    ui.summaryView->setSelectionMode(QAbstractItemView::NoSelection);
    ui.summaryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.summaryView->setFrameShape(QFrame::NoFrame);
    ui.summaryView->setItemDelegate(m_delegate);

    if (playlistSortModel)
        ui.playlistPicker->setModel(playlistSortModel);
    // Brings the layout up to date before the combo box's width is read as the popup's minimum
    // width.
    layout()->activate();
    if (auto *popup = qobject_cast<QAbstractItemView *>(ui.playlistPicker->view())) {
        // setItemDelegate takes no ownership, so the popup is also made the delegate's parent.
        popup->setItemDelegate(new PlaylistItemDelegate(delegateModel, false, popup));
        popup->setMinimumWidth(ui.playlistPicker->width());
    }

    connect(ui.newButton, &QPushButton::clicked, this, &PlaylistPickerWidget::newButtonClicked);
    connect(ui.duplicateButton, &QPushButton::clicked, this, &PlaylistPickerWidget::duplicateButtonClicked);
    connect(ui.editButton, &QPushButton::clicked, this, &PlaylistPickerWidget::editButtonClicked);
    connect(ui.playlistPicker, &QComboBox::activated, this, &PlaylistPickerWidget::onActivated);
    // Nothing is chosen yet, and these two buttons need a playlist to act on. refreshSummary
    // enables them once there is one.
    ui.editButton->setEnabled(false);
    ui.duplicateButton->setEnabled(false);
}

void PlaylistPickerWidget::applySummaryGrid()
{
    // The font height doubles as the icon's width, as set in the constructor. With a height of 16
    // and a label column of 102 the cell is max(200, 16 + 102 + 200) = 318 wide and 18 high.
    const int fontHeight = fontMetrics().height();
    // Cells of 200 pixels leave a wide font's label column no room for the
    // clip or timeline name beside it.
    const int cellWidth = std::max(200, fontHeight + m_delegate->labelColumnWidth() + summaryTextWidth);
    ui.summaryView->setGridSize(QSize(cellWidth, fontHeight + 2));
}

void PlaylistPickerWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        m_title->setText(tr("Playlist"));
        // The labels are measured in the new language before the grid is sized from them; the
        // other way round the cells would keep the old language's width.
        m_delegate->measureLabels();
        applySummaryGrid();
        // The headings and the names a missing clip falls back on are texts
        // of the language too.
        refreshSummary();
    }
    QWidget::changeEvent(event);
}

void PlaylistPickerWidget::onActivated(int)
{
    const int index = ui.playlistPicker->currentIndex();
    const qint32 picked =
        index < 0 ? -1 : qint32(ui.playlistPicker->itemData(index, PlaylistItemDelegate::ObjectIdRole).toUInt());
    // QComboBox emits activated even when the user picks the entry that is already current.
    // Without this test such a pick would announce a change that did not happen.
    if (picked == m_currentPlaylist)
        return;
    m_currentPlaylist = picked;
    refreshSummary();
    // Sent last, so that a slot reading currentPlaylist() or the summary model already finds the
    // new choice there.
    emit playlistChanged();
}

// An id the model does not list leaves the combo box without a current entry, but it is still kept
// in m_currentPlaylist and the summary is looked up by it.
void PlaylistPickerWidget::setCurrentPlaylist(qint32 id)
{
    {
        const QSignalBlocker blocker(ui.playlistPicker);
        ui.playlistPicker->setCurrentIndex(
            ui.playlistPicker->findData(QVariant::fromValue(id), PlaylistItemDelegate::ObjectIdRole, Qt::MatchExactly));
        // The model gives its ids unsigned; an id that equals none of them as
        // a signed value looks again for the same number unsigned.
        if (ui.playlistPicker->currentIndex() < 0 && id >= 0)
            ui.playlistPicker->setCurrentIndex(ui.playlistPicker->findData(
                QVariant::fromValue(quint32(id)), PlaylistItemDelegate::ObjectIdRole, Qt::MatchExactly));
    }
    m_currentPlaylist = id;
    refreshSummary();
}

void PlaylistPickerWidget::selectFirstPlaylist()
{
    {
        const QSignalBlocker blocker(ui.playlistPicker);
        // With an empty model the index stays -1, so the id below becomes -1 and refreshSummary
        // leaves the summary empty and the buttons disabled.
        ui.playlistPicker->setCurrentIndex(0);
    }
    const int index = ui.playlistPicker->currentIndex();
    m_currentPlaylist =
        index < 0 ? -1 : qint32(ui.playlistPicker->itemData(index, PlaylistItemDelegate::ObjectIdRole).toUInt());
    refreshSummary();
}

void PlaylistPickerWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ui.newButton->setEnabled(!readOnly);
    ui.playlistPicker->setEnabled(!readOnly);
    // The same rule as in refreshSummary: edit and duplicate need both a chosen playlist and a
    // writable picker. The two places must agree, since either may run last.
    const bool editable = !readOnly && m_currentPlaylist != -1;
    ui.editButton->setEnabled(editable);
    ui.duplicateButton->setEnabled(editable);
}

void PlaylistPickerWidget::refreshSummary()
{
    m_summary->clear();
    if (m_currentPlaylist == -1) {
        ui.editButton->setEnabled(false);
        ui.duplicateButton->setEnabled(false);
        return;
    }
    // Set before the lookups below, so the buttons depend on the choice and the read-only state
    // alone, even if no playlist is found for the id.
    ui.editButton->setEnabled(!m_readOnly);
    ui.duplicateButton->setEnabled(!m_readOnly);
    if (Archive::getCurrentDatabaseId() < 0)
        return;
    const auto stored = Archive::getConstObject<Kiv::Playlist>(quint32(m_currentPlaylist));
    if (!stored)
        return;
    // Visiting takes a writable playlist; the stored one is shared.
    Kiv::Playlist playlist(*stored);
    const bool start = playlist.hasSection(Kiv::Playlist::Start);
    const bool end = playlist.hasSection(Kiv::Playlist::End);
    SummaryVisitor visitor(*m_summary);
    // A section must both exist and hold actions, so an empty one leaves no heading without rows
    // under it.
    if (start && playlist.getSectionSize(Kiv::Playlist::Start) > 0) {
        visitor.addHeading(tr("- Start - "));
        playlist.accept(Kiv::Playlist::Start, visitor);
    }
    if (playlist.getSectionSize(Kiv::Playlist::Main) > 0) {
        // The main part gets a heading only if the playlist has a start or end section, even an
        // empty one. A playlist with nothing but main actions is listed without any heading.
        if (start || end)
            visitor.addHeading(tr("- Main -"));
        playlist.accept(Kiv::Playlist::Main, visitor);
    }
    if (end && playlist.getSectionSize(Kiv::Playlist::End) > 0) {
        visitor.addHeading(tr("- End -"));
        playlist.accept(Kiv::Playlist::End, visitor);
    }
}

void PlaylistPickerWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    // Has to come before the loop: as an unsigned number -1 would be 4294967295 and be compared as
    // if it were an id.
    if (m_currentPlaylist == -1)
        return;
    for (const auto &[before, after] : change.modified()) {
        // The new state in a pair may be null, so it is tested before its id is read. One match is
        // enough, because refreshSummary rebuilds all the rows.
        if (after && after->getObjectId() == quint32(m_currentPlaylist)) {
            refreshSummary();
            return;
        }
    }
}
