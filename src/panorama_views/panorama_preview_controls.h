#pragma once

#include "forvane/media_clip.h"
#include "media_library_views/media_preview_controller.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_widgets/translatable_widget.h"

#include <QWidget>
#include <QtGlobal>

class QHideEvent;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class MediaClipModel;

namespace MediaWidgets {
class AbstractMediaPreviewRenderer;
class ControlsWidget;
} // namespace MediaWidgets

namespace Talvik {
class SearchableComboBox;
class SegmentedControl;
} // namespace Talvik

// How the plan shows a previewed clip.
enum PanoramaPreviewMode : int {
    PreviewItemsOnly = 0, // clipped to the content items
    PreviewPanoramaOnly = 1, // on the whole panorama
    PreviewDual = 2, // on the whole panorama, outside the items veiled
    PreviewOff = 3, // the normal background
};

// Registers the panorama editor's icons under the "qnta" search path; the
// panels call it before they name an icon.
void initialisePanoramaEditorIcons();

// The "Preview Media" panel of the Panorama view: one clip of the location
// played with a transport bar into the plan's preview renderer, and the mode
// in which the plan shows it. The plan paints the preview only while the
// last mode told is not PreviewOff.
class PanoramaPreviewControls : public Talvik::TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT
public:
    // The role of a clip's object id in the clip list.
    static constexpr int clipIdRole = 258;

    // The renderer is not owned and must outlive the panel. The clip model
    // stands for the media library's clips; the list itself is read from the
    // location's media clips.
    PanoramaPreviewControls(MediaWidgets::AbstractMediaPreviewRenderer *renderer, MediaClipModel *clipModel,
                            QWidget *parent = nullptr);
    ~PanoramaPreviewControls() override;

    // Reads the chosen entry of the clip list and loads it stopped at its
    // start, with the preview off.
    void loadSelectedClip();
    void clearClip();
    // Chooses the clip and plays it in the current mode.
    void previewClip(quint32 clipId);
    // Fills the clip list from the open location (empty without one).
    void reloadClips();
    // Empties the list as the location closes.
    void clearClips();
    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change);

    // -1 when no clip is loaded.
    quint32 currentClip() const { return m_currentClip; }
    PanoramaPreviewMode selectedMode() const;
    MediaWidgets::PreviewController &controller() { return m_controller; }
    MediaWidgets::ControlsWidget *transportControls() const { return m_controls; }
    Talvik::SearchableComboBox *clipComboBox() const { return m_clipCombo; }
    Talvik::SegmentedControl *modePicker() const { return m_modePicker; }
    // Shown instead of playing when the chosen clip cannot be opened.
    QLabel *messageLabel() const { return m_message; }

    void retranslate() override;
    QSize minimumSizeHint() const override;

signals:
    void modeChanged(PanoramaPreviewMode previewMode);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void onClipIndexChanged(int index);
    void onModeIndexChanged(int index);
    void emitSelectedMode();
    void showUnplayable(bool unplayable);

    QStandardItemModel *m_clips = nullptr;
    QSortFilterProxyModel *m_clipFilter = nullptr;
    Talvik::SearchableComboBox *m_clipCombo = nullptr;
    QLabel *m_modeCaption = nullptr;
    Talvik::SegmentedControl *m_modePicker = nullptr;
    MediaWidgets::ControlsWidget *m_controls = nullptr;
    QLabel *m_message = nullptr;
    MediaWidgets::PreviewController m_controller;
    quint32 m_currentClip = quint32(-1);
};
