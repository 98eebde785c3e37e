#pragma once

#include <QtGlobal>

class QObject;

namespace KivOperations {

// Whether the location's array has room for the records a creating edit is
// about to add, asked before the edit begins. When it has not, the user is
// told how many more fit (through the prompter, as a warning without a
// title) and the answer is false, whatever the user clicks.

// Media clips (array 3).
bool checkMediaCapacity(quint64 wanted);
// Media library folders (array 4).
bool checkFolderCapacity(qint32 wanted);
// Playlists (array 5). Asking for none or fewer is refused at once, without
// a message; the message is shown only when asked for.
bool checkPlaylistCapacity(qint32 wanted, bool showMessage);
// Imported projects (array 1). The parent is accepted for callers that have
// a window at hand; the prompter decides where the message appears.
bool checkProjectCapacity(qint32 wanted, QObject *parent = nullptr);

} // namespace KivOperations
