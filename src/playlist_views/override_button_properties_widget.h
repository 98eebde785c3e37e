#pragma once

#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/translatable_widget.h"

#include "ui_override_button_properties_widget.h"

#include <QString>
#include <QWidget>

// The look of the selected playlists' buttons on the override page: the
// background picture, the button colour and the text colour. It shows what
// the selected playlists share and edits all of them as one undo step.
class OverrideButtonPropertiesWidget : public Talvik::TranslatableWidget<QWidget, Ui::OverrideButtonPropertiesWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverrideButtonPropertiesWidget)

public:
    explicit OverrideButtonPropertiesWidget(QWidget *parent = nullptr);

    void setPlaylists(const BitSet &selection);
    // 0xFFFFFFFF (-1) empties the selection.
    void setPlaylist(quint32 playlistId);
    void clearPlaylists();
    void onPlaylistArrayChanged();
    void retranslate() override;

    // What the colour pickers call, on each move and on acceptance.
    void setBackgroundColour(const RGBData &colour);
    void setTextColour(const RGBData &colour);

    const BitSet &selection() const { return m_selection; }

private:
    void updateControls();
    void browseBackgroundImage();
    void clearBackgroundImage();
    void editBackgroundColour();
    void editTextColour();

    BitSet m_selection;
    QString m_shownImagePath;
    quint32 m_shownBackgroundColour = 0;
    quint32 m_shownTextColour = 0;
    Talvik::Popover::Handle m_backgroundPicker;
    Talvik::Popover::Handle m_textPicker;
};
