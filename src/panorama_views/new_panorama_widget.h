#pragma once

#include "talvik_widgets/translatable_widget.h"

#include "ui_new_panorama_widget.h"

#include <QSize>
#include <QWidget>

// Asks for the video dimensions of a new panorama and creates it as one undo
// step; shown in a popover from the panorama view's tool bar, which closes
// once the panorama is made.
class NewPanoramaWidget : public Talvik::TranslatableWidget<QWidget, Ui::NewPanoramaWidget>
{
    Q_OBJECT
public:
    explicit NewPanoramaWidget(QWidget *parent = nullptr);
    ~NewPanoramaWidget() override;

    QSize panoramaSize() const;
    // True when a panorama was pushed. A panorama without area is refused:
    // nothing could be laid on it and its plan cannot be drawn.
    bool createPanorama();

signals:
    // The new panorama's id, after its command was pushed.
    void panoramaCreated(int panoramaId);

protected:
    // Return in a size field presses Add, as in a dialog: the popover is
    // not one, and its fields pass the key on.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateAddButton();
};
