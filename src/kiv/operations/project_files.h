#pragma once

#include "talvik_core/archive/project_header.h"

#include <QString>
#include <QStringList>
#include <QUuid>

class MessageHandler;
class QIODevice;

// Choosing, checking and finding the project files that a location imports.
// Nothing here edits a database; questions and file dialogs go through the
// process-wide prompter.
namespace KivOperations {

// Where the project file dialogs remember their last folder.
inline constexpr const char *lastProjectSettingsKey = "File/LastForvanePoject";

// The project files the user chose to import; empty when cancelled. An empty
// start folder starts where the last choice was made.
QStringList selectProjectFiles(const QString &startFolder);

// Opens the device for reading and reads the project header, leaving the
// device right behind it. A file that cannot be opened, is no project, is
// too old to carry a revision or was not written by the sibling product
// gives a header with a null UUID after exactly one message.
ProjectHeader checkProjectFile(QIODevice &device, MessageHandler &messages);

// Finds a project file that has moved: first, without asking, a file of the
// same name in the hint folder, in the stored path's folder, or beside the
// reference path (the location's file); then, when the user agrees, through
// file dialogs until a file with the expected UUID is chosen. The header of
// the last file chosen in a dialog is left in header. Empty when the user
// cancels.
QString locateProject(const QString &referencePath, const QString &storedPath, const QUuid &expectedUuid,
                      const QString &hintFolder, ProjectHeader &header);

} // namespace KivOperations
