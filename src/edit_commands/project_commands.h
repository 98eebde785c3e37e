#pragma once

#include "kiv/operations/project_revisions.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Edits of the location's imported project revisions (Kiv::Project, array 1).

// Removes project revisions with the content placed from them and unloads
// their databases; the undo loads them again from the location's copies of
// their files. The controller outputs are rebuilt after every run, as after
// an import: a removed project's outputs go, a restored one's come back.
class DeleteForvaneProjectsCommand : public ArchiveCommand
{
public:
    // Ids that name no project revision are left out.
    explicit DeleteForvaneProjectsCommand(qint32 projectId, QUndoCommand *parent = nullptr);
    explicit DeleteForvaneProjectsCommand(const BitSet &projectIds, QUndoCommand *parent = nullptr);

    // At least one project to delete.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void beforeEdit() override;
    void finish() override;

private:
    void addEntry(qint32 projectId);

    std::vector<KivOperations::ProjectUndoData> m_entries;
};

// Sets or clears (empty text) the network address the location keeps for
// one controller of an imported project. An address names one controller
// only.
class SetControllerAddressCommand : public ArchiveCommand
{
public:
    SetControllerAddressCommand(qint32 projectId, const Kiv::Project::ControllerKey &controllerKey,
                                const QString &address, QUndoCommand *parent = nullptr);

    // The project exists, the address differs from the controller's own and
    // no other controller has it.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    qint32 m_projectId;
    Kiv::Project::ControllerKey m_controllerKey;
    // The new address until the first run, then the one it replaced.
    QString m_address;
};
