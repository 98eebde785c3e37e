#pragma once

#include "kiv/panorama.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/translatable_widget.h"

#include "ui_panorama_properties_widget.h"

#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <memory>

class QAction;
class QUndoCommand;

// The settings of the selected panoramas: name, size, background image and
// colour, grid and snapping. A value shows when every selected panorama has
// it, and each edit is one undoable command over the whole selection that
// records only the panoramas it changes.
//
// It owns the crop-to-image action; crop-to-contents and snap-to-grid are
// the plan's shared actions, which its button and box show.
class PanoramaPropertiesWidget : public Talvik::TranslatableWidget<QWidget, Ui::PanoramaPropertiesWidget>
{
    Q_OBJECT
public:
    // Asks the user for a background image; empty when cancelled. The
    // application's chooser remembers the last folder, which this library
    // cannot reach, so the page hands it in.
    using ImageChooser = std::function<QString(QWidget *parent)>;

    explicit PanoramaPropertiesWidget(QWidget *parent = nullptr);
    ~PanoramaPropertiesWidget() override;

    // -1 for none.
    void setPanorama(int panoramaId);
    void setPanoramas(const BitSet &panoramaIds);
    const BitSet &panoramas() const { return m_selection; }
    // The current panorama of the stored view state, when there is one.
    void activateProject();
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);

    void setImageChooser(ImageChooser chooser) { m_chooseImage = std::move(chooser); }
    // Users who may not edit panoramas still read every value here.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The common values as last shown; -1 or empty or 0 when they differ.
    int commonWidth() const { return m_commonWidth; }
    int commonHeight() const { return m_commonHeight; }
    const QString &commonImagePath() const { return m_commonImagePath; }
    const Talvik::Popover::Handle &backgroundPicker() const { return m_backgroundPicker; }
    const Talvik::Popover::Handle &gridPicker() const { return m_gridPicker; }

    void retranslate() override;

    // Null while no properties widget exists.
    static QAction *cropToImageAction();
    // The plan's own actions (PanoramaActions) once a widget shows them.
    static QAction *cropToContentsAction();
    static QAction *snapToGridAction();

    // The picker side of the colour buttons, also called by the pickers.
    void setBackgroundColour(const RGBData &colour);
    void setGridColour(const RGBData &colour);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshSizes();
    void pushCommand(QUndoCommand *command);
    bool pushSizeCommand(QUndoCommand *command);

    void onNameEdited();
    void onWidthEdited();
    void onHeightEdited();
    void onCropToImage();
    void onBrowse();
    void onClear();
    void onShowImage();
    void onShowIssues();
    void onModeActivated(int index);
    void onGridSpacingEdited(int value);
    void onGridSubdivisionsEdited(int value);
    void onShowGridChanged(Qt::CheckState state);
    void editBackgroundColour();
    void editGridColour();

    // The value grown so that the first panorama's contents stay on it.
    int sizeAtLeastContents(int value, bool width) const;
    int firstSelected() const;

    BitSet m_selection;
    int m_commonWidth = -1;
    int m_commonHeight = -1;
    QString m_commonImagePath;
    quint32 m_commonBackgroundColour = 0;
    bool m_refreshPending = false;
    bool m_readOnly = false;
    Talvik::Popover::Handle m_backgroundPicker;
    Talvik::Popover::Handle m_gridPicker;
    ImageChooser m_chooseImage;
};
