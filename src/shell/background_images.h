#pragma once

#include <QString>

class QWidget;

// The pictures a panorama or the override page shows behind their content.
// Each kind remembers its own last choice and starts in the pictures folder
// the first time. Empty when the user cancels.
QString getPanoramaBackgroundImageFile(QWidget *parent);
QString getOverrideBackgroundImageFile(QWidget *parent);
