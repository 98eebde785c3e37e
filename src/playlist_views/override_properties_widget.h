#pragma once

#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/translatable_widget.h"

#include "ui_override_properties_widget.h"

#include <QString>
#include <QWidget>

// The override page's own properties in the Override view's side panel:
// grid, fonts, master status, background and playlist sort. Every change is
// one undoable command on the location's override properties; a run of
// spin-box steps or picker moves on one property is one undo step.
class OverridePropertiesWidget : public Talvik::TranslatableWidget<QWidget, Ui::OverridePropertiesWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverridePropertiesWidget)

public:
    explicit OverridePropertiesWidget(QWidget *parent = nullptr);

    void activateProject();
    void deactivateProject();
    void onObjectChanged();
    void retranslate() override;

    // What the colour pickers call, on each move and on acceptance.
    void setBackgroundColour(const RGBData &colour);
    void setBackgroundTextColour(const RGBData &colour);

    bool isBound() const { return m_objectId >= 0; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateControls();
    void onRowCountChanged(int value);
    void onColumnCountChanged(int value);
    void onGridSpacingChanged(int value);
    void onFontSizeChanged(int value);
    void onFooterFontSizeChanged(int value);
    void onShowMasterStatusChanged(int state);
    void onPlaylistSortChanged(int index);
    void browseBackgroundImage();
    void clearBackgroundImage();
    void editBackgroundColour();
    void editBackgroundTextColour();

    qint32 m_objectId = -1;
    QString m_shownImagePath;
    Talvik::Popover::Handle m_backgroundPicker;
    Talvik::Popover::Handle m_textPicker;
};
