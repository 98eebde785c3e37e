/*
 * Lets the user choose a media clip and play it as a preview through the given renderer, and
 * announces by modeChanged how that preview should be shown. The clips sit in a plain item model,
 * and the combo box reads them through a sorting proxy, so combo rows and model rows differ.
 * Choosing a clip runs loadSelectedClip, which stops playback, switches the preview off and hands
 * the new source to the controller. The chosen mode is announced on play, on a forward skip, or on
 * a mode change while the controller is not stopped. m_currentClip ties these steps to later
 * archive changes; quint32(-1) means that no clip is loaded.
 */
#include "panorama_views/panorama_preview_controls.h"

#include "shell_views_kit/location_database.h"

#include "application_framework/gui/style/look_resources.h"
#include "kiv/display_names.h"
#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QHideEvent>
#include <QLabel>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerPanoramaEditorIcons()
{
    Q_INIT_RESOURCE(panorama_preview_controls);
}

void initialisePanoramaEditorIcons()
{
    // The comma expression runs the registration while the static is initialised, so later calls
    // skip it.
    static const bool registered = (registerPanoramaEditorIcons(), true);
    (void)registered;
    Tamsel::initialiseLookResources();
}

namespace {

constexpr int previewWidth = 320;
// Shared by the transport's jump buttons and the controller, so that both step by the same amount.
constexpr int skipStepMs = 2000;

MediaWidgets::ControlsWidget *makeTransport(QWidget *parent)
{
    initialisePanoramaEditorIcons();
    MediaWidgets::PreviewOptions options;
    options.playIcon = QIcon(QStringLiteral("qnta:/icons/simulate_play.svg"));
    options.pauseIcon = QIcon(QStringLiteral("qnta:/icons/simulate_pause.svg"));
    options.jumpForwardsIcon = QIcon(QStringLiteral("qnta:/icons/simulate_fwd.svg"));
    options.jumpBackwardsIcon = QIcon(QStringLiteral("qnta:/icons/simulate_bck.svg"));
    options.stopIcon = QIcon(QStringLiteral("qnta:/icons/simulate_stop.svg"));
    options.jumpStepMs = skipStepMs;
    return new MediaWidgets::ControlsWidget(options, parent);
}

// Named as everywhere else: an imported clip without a name of its own goes
// by its file's name.
QString clipText(const Forvane::MediaClip &clip)
{
    return getMediaClipDisplayName(clip);
}

// The object id stored under clipIdRole is what loading, previewClip and the array updates find a
// clip by; the text is only for show and sorting. The model that the item is appended to takes
// ownership of it.
QStandardItem *clipItem(const Forvane::MediaClip &clip)
{
    auto *item = new QStandardItem(clipText(clip));
    item->setData(clip.getObjectId(), PanoramaPreviewControls::clipIdRole);
    item->setEditable(false);
    return item;
}

} // namespace

// The controller is built from m_controls, so m_controls has to be declared before it in the
// class.
PanoramaPreviewControls::PanoramaPreviewControls(MediaWidgets::AbstractMediaPreviewRenderer *renderer, MediaClipModel *,
                                                 QWidget *parent)
    : TranslatableWidget(parent),
      m_controls(makeTransport(this)),
      m_controller(previewWidth, skipStepMs, renderer, m_controls)
{
    m_clips = new QStandardItemModel(this);
    m_clipFilter = new QSortFilterProxyModel(this);
    m_clipFilter->setSourceModel(m_clips);
    m_clipFilter->setSortRole(Qt::DisplayRole);
    m_clipFilter->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_clipFilter->sort(0, Qt::AscendingOrder);
    m_clipCombo = new Talvik::SearchableComboBox(this);
    m_clipCombo->setObjectName(QStringLiteral("mediaClipEdit"));
    m_clipCombo->setModel(m_clipFilter);
    m_clipCombo->setPopupShrinkWrapped(true);
    m_clipCombo->setCurrentIndex(-1);
    connect(m_clipCombo, &QComboBox::currentIndexChanged, this, &PanoramaPreviewControls::onClipIndexChanged);

    m_controls->setEnabled(false);
    if (QLayout *layout = m_controls->layout())
        layout->setContentsMargins(0, 0, 0, 0);

    renderer->setPreferredSize(QSize(1920, 1080));
    m_controller.setLoop(true);

    m_modePicker = new Talvik::SegmentedControl(this);
    m_modePicker->setObjectName(QStringLiteral("modePicker"));
    // The order of the segments matters: retranslate fills in their texts by index 0 to 2, while
    // the mode itself travels as the segment's data.
    m_modePicker->addSegment(QString(), int(PreviewItemsOnly));
    m_modePicker->addSegment(QString(), int(PreviewDual));
    m_modePicker->addSegment(QString(), int(PreviewPanoramaOnly));
    // Dual is the starting choice, set before the connection below so that no slot runs for it.
    m_modePicker->setCurrentIndex(1);
    connect(m_modePicker, &Talvik::SegmentedControl::currentIndexChanged, this,
            &PanoramaPreviewControls::onModeIndexChanged);

    m_modeCaption = new QLabel(this);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setWordWrap(true);
    m_message->hide();

    auto *layout = new QVBoxLayout(this);
    const int side = layout->contentsMargins().left();
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(m_clipCombo);
    layout->addWidget(m_message);
    layout->addWidget(m_controls);
    layout->addWidget(m_modeCaption);
    layout->addWidget(m_modePicker, 0, Qt::AlignHCenter);

    // QComboBox emits activated only for a choice made by the user. Code that sets the index has
    // to call loadSelectedClip itself, as previewClip does.
    connect(m_clipCombo, &QComboBox::activated, this, &PanoramaPreviewControls::loadSelectedClip);
    connect(m_controls, &MediaWidgets::ControlsWidget::stopped, this, [this] { emit modeChanged(PreviewOff); });
    connect(m_controls, &MediaWidgets::ControlsWidget::playClicked, this, &PanoramaPreviewControls::emitSelectedMode);
    connect(m_controls, &MediaWidgets::ControlsWidget::skipForwards, this, &PanoramaPreviewControls::emitSelectedMode);

    // Comes last because it ends in clearClip, which uses the combo box, the transport, the
    // controller and the message label.
    reloadClips();
}

PanoramaPreviewControls::~PanoramaPreviewControls() = default;

// The larger value wins in each direction: a hint of 250 by 90 becomes 280 by 90, and one of 340
// by 90 stays as it is.
QSize PanoramaPreviewControls::minimumSizeHint() const
{
    // At least as wide as the preview it drives, and never narrower than its
    // controls: a fixed least width cut the longer modes ("Panorama seul").
    return QWidget::minimumSizeHint().expandedTo(QSize(280, 0));
}

void PanoramaPreviewControls::retranslate()
{
    m_modeCaption->setText(tr("Preview mode"));
    m_modePicker->setSegmentText(0, tr("Items Only"));
    m_modePicker->setSegmentToolTip(0, tr("Preview clipped to panorama items"));
    m_modePicker->setSegmentText(1, tr("Dual"));
    m_modePicker->setSegmentToolTip(1, tr("Preview on canvas, showing items"));
    m_modePicker->setSegmentText(2, tr("Panorama Only"));
    m_modePicker->setSegmentToolTip(2, tr("Preview on entire canvas with items hidden"));
    m_message->setText(tr("Unable to preview media"));
}

PanoramaPreviewMode PanoramaPreviewControls::selectedMode() const
{
    return PanoramaPreviewMode(m_modePicker->currentData().toInt());
}

void PanoramaPreviewControls::emitSelectedMode()
{
    emit modeChanged(selectedMode());
}

void PanoramaPreviewControls::reloadClips()
{
    m_clips->clear();
    if (locationDatabaseOpen()) {
        for (Archive::ArrayHandle array = Archive::getArray(Forvane::MediaClip::locationArrayId); array.next();) {
            if (const auto *clip = dynamic_cast<const Forvane::MediaClip *>(array.current().object()))
                m_clips->appendRow(clipItem(*clip));
        }
    }
    // QComboBox can select the first row put into an empty list by itself; this takes that
    // selection back, so no clip looks chosen without being loaded.
    clearClip();
}

void PanoramaPreviewControls::clearClips()
{
    // Deselects before the rows go, so that the combo box has no current row to replace while the
    // model empties.
    clearClip();
    m_clips->clear();
}

void PanoramaPreviewControls::loadSelectedClip()
{
    m_controller.stop();
    emit modeChanged(PreviewOff);
    const QVariant data = m_clipCombo->currentData(clipIdRole);
    const quint32 clipId = data.isValid() ? data.toUInt() : quint32(-1);
    if (clipId == quint32(-1)) {
        clearClip();
        return;
    }
    const Archive::ConstObjectPtr<Forvane::MediaClip> clip(
        Archive::getObject(Forvane::MediaClip::locationArrayId, clipId));
    // A clip that cannot be found or has no source counts as no choice, and the combo box is
    // deselected too.
    if (!clip || clip->getSourcePath().isEmpty()) {
        clearClip();
        return;
    }
    // Stays set even if the media turns out to be unplayable, so that a later change of the clip's
    // source path loads it again.
    m_currentClip = clipId;
    m_controller.setMedia(clip->getSourcePath());
    // A file the player cannot open would leave a transport that plays
    // nothing; say so instead.
    const bool playable = m_controls->slider()->maximum() > 0;
    // A slider maximum of 0 after setMedia is taken as a file that did not open: the message
    // appears and the transport is disabled.
    showUnplayable(!playable);
    m_controls->setEnabled(playable);
    m_controls->stop();
}

void PanoramaPreviewControls::clearClip()
{
    {
        // Without the blocker the deselection would run onClipIndexChanged, which may emit
        // PreviewOff.
        const QSignalBlocker blocker(m_clipCombo);
        m_clipCombo->setCurrentIndex(-1);
    }
    m_currentClip = quint32(-1);
    m_controls->setEnabled(false);
    m_controls->stop();
    m_controller.setMedia(QString());
    // Having no clip is not a failure, so a message left by the previous one goes.
    showUnplayable(false);
}

void PanoramaPreviewControls::previewClip(quint32 clipId)
{
    // An unknown id gives index -1, which loadSelectedClip then treats as no clip.
    const int index = m_clipCombo->findData(clipId, clipIdRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_clipCombo->setCurrentIndex(index);
    loadSelectedClip();
    // An unplayable clip keeps its id but has a disabled transport, hence both tests. Emitting the
    // transport's own signal takes the same path as a click, which also announces the selected
    // mode again after loadSelectedClip switched it off.
    if (m_currentClip != quint32(-1) && m_controls->isEnabled())
        emit m_controls->playClicked();
}

// Brings the list up to date first and only then looks at the loaded clip, since clearing or
// reloading it works on the combo box's current row.
void PanoramaPreviewControls::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change)
{
    // Returns a row of m_clips, not of the sorted combo box, or -1 for an id that is not listed.
    const auto rowOf = [this](quint32 id) {
        const QModelIndexList found =
            m_clips->match(m_clips->index(0, 0), clipIdRole, id, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return found.isEmpty() ? -1 : found.first().row();
    };
    for (const auto &removed : change.removed()) {
        const int row = rowOf(removed->getObjectId());
        if (row >= 0)
            m_clips->removeRow(row);
    }
    for (const auto &[before, after] : change.modified()) {
        const int row = rowOf(after->getObjectId());
        if (row >= 0)
            m_clips->item(row)->setText(clipText(*after));
    }
    for (const auto &added : change.added())
        m_clips->appendRow(clipItem(*added));

    for (const auto &removed : change.removed()) {
        if (removed->getObjectId() == m_currentClip) {
            // The combo box may have moved to a neighbouring row when the current one was removed;
            // clearing deselects that as well.
            clearClip();
            break;
        }
    }
    for (const auto &[before, after] : change.modified()) {
        if (before->getObjectId() != m_currentClip)
            continue;
        // A mere rename leaves playback alone. The reload reads the path from the archive, not
        // from this change, so the archive must already hold the new object.
        if (before->getSourcePath() != after->getSourcePath())
            loadSelectedClip();
        break;
    }
    // As in reloadClips, rows added to an empty list may have selected one by themselves.
    if (m_currentClip == quint32(-1) && !change.added().empty())
        clearClip();
    m_clipFilter->sort(0, Qt::AscendingOrder);
}

void PanoramaPreviewControls::onClipIndexChanged(int)
{
    if (!m_controller.isStopped())
        emit modeChanged(PreviewOff);
}

void PanoramaPreviewControls::onModeIndexChanged(int)
{
    // While stopped, a new mode just stays in the picker until play announces it.
    if (!m_controller.isStopped())
        emitSelectedMode();
}

void PanoramaPreviewControls::showUnplayable(bool unplayable)
{
    m_message->setVisible(unplayable);
}

void PanoramaPreviewControls::hideEvent(QHideEvent *event)
{
    // Pauses instead of stopping and emits no modeChanged here; the transport is told separately
    // so that its state matches the controller's.
    if (!m_controller.isStopped()) {
        m_controller.pause();
        m_controls->setPaused();
    }
    TranslatableWidget::hideEvent(event);
}
