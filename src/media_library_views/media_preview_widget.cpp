/*
 * Builds a preview from a renderer widget, a transport bar and a controller, and passes playback
 * calls on to the controller. Both constructors make the three parts children of the widget and
 * end in layOut(), which stacks the frame above the bar. The bar's play state decides whether
 * hiding the widget pauses anything.
 */
#include "media_library_views/media_preview_widget.h"

#include "media_library_views/media_preview_controller.h"
#include "media_library_views/media_preview_renderer.h"

#include <QVBoxLayout>

namespace MediaWidgets {

namespace {

constexpr int previewWidth = 320;

} // namespace

PreviewWidget::PreviewWidget(const PreviewOptions &options, QWidget *parent) : QWidget(parent)
{
    m_renderer = new PreviewRendererWidget(this);
    m_renderer->setFitMode(options.fitMode);
    m_controls = new ControlsWidget(options, this);
    m_controller = new PreviewController(previewWidth, options.jumpStepMs, m_renderer->renderer(), m_controls, this);
    layOut();
}

PreviewWidget::PreviewWidget(PreviewRendererWidget *renderer, ControlsWidget *controls, AbstractController *controller,
                             QWidget *parent)
    : QWidget(parent), m_renderer(renderer), m_controls(controls), m_controller(controller)
{
    m_renderer->setParent(this);
    m_controls->setParent(this);
    m_controller->setParent(this);
    layOut();
}

// The controller goes first: its player's thread renders into the renderer
// widget and must end before that widget does.
PreviewWidget::~PreviewWidget()
{
    // Deleting a child by hand also takes it out of this widget's child list, so ~QWidget does not
    // delete it a second time.
    delete m_controller;
}

void PreviewWidget::layOut()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_renderer, 1);
    layout->addWidget(m_controls, 0);
}

void PreviewWidget::setOptions(const PreviewOptions &options)
{
    m_controls->setIcons(options);
    m_controller->setJumpStep(options.jumpStepMs);
}

void PreviewWidget::playMedia(const QString &path)
{
    m_controller->playMedia(path);
}

void PreviewWidget::stopMedia()
{
    m_controller->stop();
}

void PreviewWidget::hideEvent(QHideEvent *event)
{
    // Only what plays is paused; a stopped preview stays stopped.
    if (m_controls->playState() == ControlsWidget::Playing) {
        // The test above reads the bar's state, not the controller's, so both are told; a second
        // hide then finds nothing playing.
        m_controller->pause();
        m_controls->setPaused();
    }
    QWidget::hideEvent(event);
}

} // namespace MediaWidgets
