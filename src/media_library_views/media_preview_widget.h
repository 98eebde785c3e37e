#pragma once

#include "media_library_views/media_preview_controls.h"

#include <QString>
#include <QWidget>

namespace MediaWidgets {

class AbstractController;
class PreviewRendererWidget;

// A small live preview of a media file: the frame above its transport bar,
// played by a controller. Hiding it pauses playback.
class PreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(const PreviewOptions &options, QWidget *parent = nullptr);
    // Takes the three parts as they are, as children of this widget.
    PreviewWidget(PreviewRendererWidget *renderer, ControlsWidget *controls, AbstractController *controller,
                  QWidget *parent = nullptr);
    ~PreviewWidget() override;

    void setOptions(const PreviewOptions &options);
    void playMedia(const QString &path);
    void stopMedia();

    PreviewRendererWidget *rendererWidget() const { return m_renderer; }
    ControlsWidget *controls() const { return m_controls; }
    AbstractController *controller() const { return m_controller; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void layOut();

    PreviewRendererWidget *m_renderer;
    ControlsWidget *m_controls;
    AbstractController *m_controller;
};

} // namespace MediaWidgets
