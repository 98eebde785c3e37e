#pragma once

#include <QRect>
#include <QString>

class QWidget;
class VersionedSettings;

// A window's place under "Geometry/<name>/": "Position", "Size" and
// "Maximised". An invalid default rectangle means the widget's size hint
// (1024 x 768 without one) centred on the screen of the centring widget, of
// the parent, or the primary screen. A stored place that lies on no screen
// any more comes back centred on the primary screen. A window with a parent
// and no stored place opens centred over the parent's window.
void restoreWindowGeometry(VersionedSettings &settings, QWidget *widget, const QString &name, QRect defaultRect,
                           QWidget *centreOn = nullptr);
void saveWindowGeometry(VersionedSettings &settings, QWidget *widget, const QString &name);
