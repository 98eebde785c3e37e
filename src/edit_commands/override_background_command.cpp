/*
 * Sets or clears the override page's background image by swapping the page's resource key and path
 * with the pair in the command. Run and undo are the same swap, so they have to alternate: each
 * leaves in the command what the next one puts back.
 */
#include "edit_commands/override_background_command.h"

#include "edit_commands/resource_reference.h"
#include "kiv/operations/edited_record.h"
#include "kiv/override_properties.h"
#include "kiv/resource_manager.h"
#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>

SetOverrideBackgroundImagePathCommand::SetOverrideBackgroundImagePathCommand(const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("QObject", "Set Override View Background Image"), parent), m_path(path)
{
}

bool SetOverrideBackgroundImagePathCommand::precheck()
{
    // Without the properties record there is nothing to swap with, so the command is refused.
    const auto properties = Archive::ConstObjectPtr<Kiv::OverrideProperties>(
        Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId));
    if (!properties)
        return false;
    return !(properties->getBackgroundImageResourceKey().isNull() && m_path.isEmpty());
}

void SetOverrideBackgroundImagePathCommand::exchange()
{
    // On the first run m_resourceKey is still null and m_path is the path given to the
    // constructor.
    auto &properties = KivOperations::editedRecord<Kiv::OverrideProperties>();
    swapResourceReference(
        properties, &Kiv::OverrideProperties::getBackgroundImageResourceKey,
        &Kiv::OverrideProperties::setBackgroundImageResourceKey, &Kiv::OverrideProperties::getBackgroundImagePath,
        &Kiv::OverrideProperties::setBackgroundImagePath, m_resourceKey, m_path, ResourceManager::OverrideBackground);
}

void SetOverrideBackgroundImagePathCommand::doArchiveEdit()
{
    exchange();
}

void SetOverrideBackgroundImagePathCommand::undoArchiveEdit()
{
    exchange();
}
