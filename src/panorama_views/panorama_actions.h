#pragma once

class QAction;

// The panorama editor's actions that several of its views show and drive:
// one of each for the whole application, made on first use and parented to
// the application object.
namespace PanoramaActions {

// Checkable, off at first.
QAction *snapToContent();
QAction *indicateLockedItems();
QAction *snapToGrid();
// Enabled while the scene that changed last has content.
QAction *cropToContents();
// Act on the current panorama's selection.
QAction *removeFromPanorama();
QAction *sendToFront();
QAction *sendToBack();

// Sets the texts again after a language change.
void retranslate();

// Registers the editor's icons (lock, tool buttons, usage marks) once.
void ensureResources();

} // namespace PanoramaActions
