#pragma once

#include "talvik_core/containers/bit_vector.h"

#include <QUndoCommand>
#include <QtGlobal>

#include <map>

class DialogUndoController;

// Ties a media library command run from inside an editing dialog to the
// dialog's own stack: undo and redo in the dialog undo and redo the media
// command on the application's stack, and the media actions of the playlist
// copy that played a clip the command deleted lose the clip with it and get
// it back with its undo.
class RelayMediaCommand : public QUndoCommand
{
public:
    // The clips the media command deleted, one bit per clip id.
    RelayMediaCommand(const BitSet &mediaClipIds, DialogUndoController &controller);
    ~RelayMediaCommand() override;

    void redo() override;
    void undo() override;

    // By play action id: the clip the next run puts into the action.
    const std::map<quint32, quint32> &clipsToPut() const { return m_clips; }

private:
    void exchangeClips(bool undone);

    DialogUndoController &m_controller;
    std::map<quint32, quint32> m_clips;
};
