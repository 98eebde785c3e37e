#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidgetAction>

#include <set>

class QAction;
class QComboBox;

namespace Talvik {

// The zoom level (percent) and centre of a plan, kept apart from any view so
// that the plan's views and minimaps follow one owner and write into it. It
// also owns the zoom actions with their shortcuts and the scroll-drag toggle.
class PlanTransformController : public QObject
{
    Q_OBJECT

public:
    enum ZoomOperation {
        ZoomSet = 0,
        ZoomStep = 1,
        ZoomInPreset = 2,
        ZoomOutPreset = 3,
        ZoomActualSize = 4,
    };
    Q_ENUM(ZoomOperation)

    explicit PlanTransformController(QObject *parent = nullptr);

    // Percent added by one step without presets: one step multiplies the
    // level by (100 + zoomStep) / 100.
    double zoomStep = 5;
    // With presets, zoom in and out go to the next preset instead.
    std::set<double> zoomPresets;

    double zoomLevel() const { return m_zoomLevel; }
    double minimumZoom() const { return m_minimumZoom; }
    double maximumZoom() const { return m_maximumZoom; }
    const QPointF &center() const { return m_center; }

    QAction *zoomInAction() const { return m_zoomInAction; }
    QAction *zoomOutAction() const { return m_zoomOutAction; }
    QAction *zoomActualAction() const { return m_zoomActualAction; }
    QAction *scrollDragAction() const { return m_scrollDragAction; }

    void retranslate();

public slots:
    void zoomIn();
    void zoomOut();
    void zoomActual();
    void zoomBy(double power);
    void setZoomLevel(double percent);
    void setZoomLevel(Talvik::PlanTransformController::ZoomOperation operation, double percent);
    void setZoomRange(double minimum, double maximum);
    void setCenter(const QPointF &center);

signals:
    void zoomLevelChanged(double percent, Talvik::PlanTransformController::ZoomOperation operation);
    void centerChanged(QPointF center);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double clamped(double percent) const;
    void changeZoom(double target, ZoomOperation operation);
    void updateActions();

    double m_zoomLevel = 100;
    double m_minimumZoom = 20;
    double m_maximumZoom = 400;
    QPointF m_center{0, 0};
    QAction *m_zoomInAction;
    QAction *m_zoomOutAction;
    QAction *m_zoomActualAction;
    QAction *m_scrollDragAction;
};

// Puts an editable zoom combo box, bound to a transform controller, into
// tool bars and menus.
class PlanZoomLevelAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit PlanZoomLevelAction(PlanTransformController *controller);

    PlanTransformController *controller() const { return m_controller; }

public slots:
    void onZoomChange(double zoom);
    void onZoomChange(const QString &text);
    void onZoomChange();

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    PlanTransformController *m_controller;
};

} // namespace Talvik
