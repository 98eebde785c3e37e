#include "edit_commands/project_commands.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/message_handlers.h"
#include "kiv/operations/edited_record.h"
#include "kiv/project_database_source.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

Archive::ConstObjectPtr<Kiv::Project> committedProject(qint32 projectId)
{
    if (projectId < 0)
        return {};
    return Archive::getConstObject<Kiv::Project>(quint32(projectId));
}

// Closes the stage it opened however the steps end.
class StageScope
{
public:
    StageScope(ProgressTracker &progress, std::uint64_t steps) : m_progress(progress) { progress.pushStage(steps); }
    ~StageScope() { m_progress.popStage(); }
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressTracker &m_progress;
};

} // namespace

DeleteForvaneProjectsCommand::DeleteForvaneProjectsCommand(qint32 projectId, QUndoCommand *parent)
    : ArchiveCommand(translated("Delete Project"), parent)
{
    addEntry(projectId);
}

DeleteForvaneProjectsCommand::DeleteForvaneProjectsCommand(const BitSet &projectIds, QUndoCommand *parent)
    : ArchiveCommand(projectIds.count() < 2 ? translated("Delete Project") : translated("Delete Projects"), parent)
{
    for (const std::size_t bit : BitVector::setBits(projectIds))
        addEntry(qint32(bit));
}

void DeleteForvaneProjectsCommand::addEntry(qint32 projectId)
{
    const Archive::ConstObjectPtr<Kiv::Project> project = committedProject(projectId);
    if (!project) {
        logLine(LogLevel::Warning, "Project %d is not in the location; it is not deleted", projectId);
        return;
    }
    KivOperations::ProjectUndoData entry;
    entry.projectId = projectId;
    entry.databaseId = Kiv::databaseIdForProject(project->getProjectUuid());
    entry.path = project->getPath();
    entry.projectUuid = project->getProjectUuid();
    entry.revision = project->getRevision();
    m_entries.push_back(std::move(entry));
}

bool DeleteForvaneProjectsCommand::precheck()
{
    return !m_entries.empty();
}

void DeleteForvaneProjectsCommand::doArchiveEdit()
{
    for (KivOperations::ProjectUndoData &entry : m_entries)
        KivOperations::removeProject(entry);
}

void DeleteForvaneProjectsCommand::undoArchiveEdit()
{
    ProgressTracker progress = EditCommands::makeProgressTracker();
    progress.setTitle(translated("Importing projects"));
    progress.setDetail(QString());
    StageScope stage(progress, m_entries.size());
    // Not shown: a project that cannot be loaded fails the undo, which says
    // so itself.
    ConcatenatingMessageHandler messages;

    // The store is no part of the transaction: when a later project cannot
    // come back, the ones already loaded must go again, or the store would
    // hold databases that no record of the rolled-back location names.
    const std::vector<KivOperations::ProjectUndoData> removed = m_entries;
    std::size_t restored = 0;
    try {
        for (; restored < m_entries.size(); ++restored) {
            KivOperations::ProjectUndoData &entry = m_entries[restored];
            if (const auto *project = entry.keptProject.as<Kiv::Project>())
                progress.setDetail(QFileInfo(project->getPath()).fileName());
            KivOperations::restoreProject(entry, progress, messages);
            progress.advance();
        }
    } catch (...) {
        for (std::size_t i = 0; i < restored; ++i) {
            if (!Kiv::unloadProjectDatabase(m_entries[i].databaseId)) {
                logLine(LogLevel::Error, "Project database %d could not be unloaded after a failed undo",
                        m_entries[i].databaseId);
            }
        }
        m_entries = removed;
        throw;
    }
}

void DeleteForvaneProjectsCommand::beforeEdit()
{
    // Builds read the project databases that the edit unloads.
    EditCommands::cancelOutputBuilds();
}

void DeleteForvaneProjectsCommand::finish()
{
    EditCommands::rebuildOutputs();
}

SetControllerAddressCommand::SetControllerAddressCommand(qint32 projectId,
                                                         const Kiv::Project::ControllerKey &controllerKey,
                                                         const QString &address, QUndoCommand *parent)
    : ArchiveCommand(translated("Set Controller Address"), parent),
      m_projectId(projectId),
      m_controllerKey(controllerKey),
      m_address(address)
{
}

bool SetControllerAddressCommand::precheck()
{
    const Archive::ConstObjectPtr<Kiv::Project> project = committedProject(m_projectId);
    if (!project)
        return false;
    if (project->getControllerAddress(m_controllerKey.first, m_controllerKey.second) == m_address)
        return false;
    return m_address.isEmpty() || !Kiv::UsageTracker::isControllerAddressUsed(m_address);
}

void SetControllerAddressCommand::exchange()
{
    auto &project = KivOperations::editedRecord<Kiv::Project>(Kiv::Project::arrayId, quint32(m_projectId));
    QString old = project.getControllerAddress(m_controllerKey.first, m_controllerKey.second);
    if (!old.isEmpty())
        Kiv::UsageTracker::removeControllerAddress(old);
    if (m_address.isEmpty()) {
        // A cleared address leaves no entry behind, so that setting and
        // clearing gives back the record as it was.
        Kiv::Project::ControllerAddresses addresses = project.getControllerAddresses();
        addresses.erase(m_controllerKey);
        project.setControllerAddresses(addresses);
    } else {
        project.setControllerAddress(m_controllerKey.first, m_controllerKey.second, m_address);
        Kiv::UsageTracker::addControllerAddress(quint32(m_projectId), m_controllerKey, m_address);
    }
    m_address = std::move(old);
}

void SetControllerAddressCommand::doArchiveEdit()
{
    exchange();
}

void SetControllerAddressCommand::undoArchiveEdit()
{
    exchange();
}
