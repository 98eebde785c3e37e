#pragma once

#include <QString>

#include <functional>

class QWidget;

// The picture file behind the override page or behind playlist buttons:
// one remembered folder for both ("File/LastOverrideBackground"), the
// pictures folder the first time. Empty when the user cancels. The
// application may put its own chooser in place, as tests do.
namespace OverrideImageChooser {

using Chooser = std::function<QString(QWidget *parent)>;

QString choose(QWidget *parent);
// An empty chooser puts the file dialog back.
void setChooser(Chooser chooser);

} // namespace OverrideImageChooser
