#include "edit_commands/panorama_size_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/command_ids.h"
#include "edit_commands/resource_reference.h"
#include "kiv/content_instance.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/edited_record.h"
#include "kiv/resource_manager.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using Kiv::Panorama;
using Kiv::PanoramaContentInstance;

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

Archive::ConstObjectPtr<Panorama> committedPanorama(quint32 panoramaId)
{
    return Archive::getConstObject<Panorama>(panoramaId);
}

int truncatedEdge(double edge)
{
    return int(
        std::clamp(std::trunc(edge), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

BitSet onePanorama(qint32 panoramaId)
{
    if (panoramaId < 0)
        return BitSet(1);
    return BitVector::make(std::size_t(panoramaId) + 1, quint32(panoramaId));
}

// The file of the panorama's background image; empty without one.
QString backgroundImageFile(const Panorama &panorama)
{
    const QUuid &key = panorama.getBackgroundImageResourceKey();
    if (key.isNull())
        return QString();
    const Archive::ConstObjectPtr<Kiv::ResourceManager> resources(
        Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
    return resources ? resources->findResource(key) : QString();
}

} // namespace

QSize growToContentExtent(quint32 panoramaId, QSize size)
{
    QRectF extent;
    for (Archive::ArrayIterator<PanoramaContentInstance> it(Archive::getArray(PanoramaContentInstance::arrayId));
         it.advance();) {
        if (it->getPanoramaId() != qint32(panoramaId))
            continue;
        extent |= QRectF(it->getPosition(), QSizeF(it->getWidth(), it->getHeight()));
    }
    size.setWidth(std::max(size.width(), truncatedEdge(extent.x() + extent.width())));
    size.setHeight(std::max(size.height(), truncatedEdge(extent.y() + extent.height())));
    return size;
}

bool AbstractSetPanoramaSizeCommand::precheck()
{
    if (m_missing || m_sizes.empty())
        return false;
    for (const auto &[panoramaId, size] : m_sizes) {
        if (size.width() < 0 || size.height() < 0) {
            logLine(LogLevel::Warning, "%s: panorama %u would get the size %d x %d", qPrintable(text()), panoramaId,
                    size.width(), size.height());
            return false;
        }
    }
    const bool tooLarge = std::any_of(m_sizes.begin(), m_sizes.end(), [](const auto &entry) {
        return entry.second.width() > maximumPanoramaDimension || entry.second.height() > maximumPanoramaDimension;
    });
    if (!tooLarge)
        return true;
    Talvik::showWarning(text(), translated(QT_TRANSLATE_NOOP("QObject", "The new panorama dimensions are too large.")),
                        translated(QT_TRANSLATE_NOOP("QObject", "The maximum panorama dimensions are %1 x %2"))
                            .arg(maximumPanoramaDimension)
                            .arg(maximumPanoramaDimension));
    return false;
}

void AbstractSetPanoramaSizeCommand::doArchiveEdit()
{
    swapSizes();
}

void AbstractSetPanoramaSizeCommand::undoArchiveEdit()
{
    swapSizes();
}

void AbstractSetPanoramaSizeCommand::swapSizes()
{
    for (auto &[panoramaId, size] : m_sizes) {
        Panorama &panorama = KivOperations::editedRecord<Panorama>(Panorama::arrayId, panoramaId);
        const QSize old = panorama.getSize();
        panorama.setSize(size);
        size = old;
    }
}

bool AbstractSetPanoramaSizeCommand::samePanoramas(const AbstractSetPanoramaSizeCommand &other) const
{
    return m_sizes.size() == other.m_sizes.size() &&
           std::equal(m_sizes.begin(), m_sizes.end(), other.m_sizes.begin(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

SetPanoramaWidthCommand::SetPanoramaWidthCommand(const BitSet &panoramaIds, int width, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Width")), parent)
{
    for (const std::size_t bit : BitVector::setBits(panoramaIds)) {
        const auto panorama = committedPanorama(quint32(bit));
        if (!panorama) {
            m_missing = true;
            continue;
        }
        if (panorama->getSize().width() == width)
            continue;
        const QSize size = growToContentExtent(quint32(bit), QSize(width, panorama->getSize().height()));
        if (size != panorama->getSize())
            m_sizes.emplace(quint32(bit), size);
    }
}

int SetPanoramaWidthCommand::id() const
{
    return compressibleCommandId<SetPanoramaWidthCommand>();
}

bool SetPanoramaWidthCommand::mergeWith(const QUndoCommand *other)
{
    const auto *same = other->id() == id() ? dynamic_cast<const SetPanoramaWidthCommand *>(other) : nullptr;
    return same && samePanoramas(*same);
}

SetPanoramaHeightCommand::SetPanoramaHeightCommand(const BitSet &panoramaIds, int height, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Height")), parent)
{
    for (const std::size_t bit : BitVector::setBits(panoramaIds)) {
        const auto panorama = committedPanorama(quint32(bit));
        if (!panorama) {
            m_missing = true;
            continue;
        }
        if (panorama->getSize().height() == height)
            continue;
        const QSize size = growToContentExtent(quint32(bit), QSize(panorama->getSize().width(), height));
        if (size != panorama->getSize())
            m_sizes.emplace(quint32(bit), size);
    }
}

int SetPanoramaHeightCommand::id() const
{
    return compressibleCommandId<SetPanoramaHeightCommand>();
}

bool SetPanoramaHeightCommand::mergeWith(const QUndoCommand *other)
{
    const auto *same = other->id() == id() ? dynamic_cast<const SetPanoramaHeightCommand *>(other) : nullptr;
    return same && samePanoramas(*same);
}

SetPanoramaToBackgroundSizeCommand::SetPanoramaToBackgroundSizeCommand(const BitSet &panoramaIds, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Size To Background Image")),
                                     parent)
{
    for (const std::size_t bit : BitVector::setBits(panoramaIds)) {
        const auto panorama = committedPanorama(quint32(bit));
        if (!panorama) {
            m_missing = true;
            continue;
        }
        const QString file = backgroundImageFile(*panorama);
        if (file.isEmpty())
            continue;
        // The header is enough: decoding a large image only to learn its
        // size would take its whole pixel buffer.
        QImageReader reader(file);
        const QSize imageSize = reader.size();
        if (!imageSize.isValid()) {
            logString(LogLevel::Warning,
                      QStringLiteral("%1: the size of %2 cannot be read: %3").arg(text(), file, reader.errorString()));
            continue;
        }
        const QSize size = growToContentExtent(quint32(bit), imageSize);
        if (size != panorama->getSize())
            m_sizes.emplace(quint32(bit), size);
    }
}

ResizePanoramaToContentsCommand::ResizePanoramaToContentsCommand(Kiv::MediaMetaDataSource &metaData, qint32 panoramaId,
                                                                 int width, int height, const BitSet &instanceIds,
                                                                 const QPoint &offset, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama size to contents")), parent),
      m_metaData(metaData)
{
    const auto panorama = panoramaId < 0 ? Archive::ConstObjectPtr<Panorama>() : committedPanorama(quint32(panoramaId));
    if (!panorama) {
        m_missing = true;
        return;
    }
    const QSize size(width, height);
    if (panorama->getSize() == size && offset.isNull())
        return;
    m_sizes.emplace(quint32(panoramaId), size);
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        const auto instance = Archive::getConstObject<PanoramaContentInstance>(quint32(bit));
        if (!instance) {
            logLine(LogLevel::Warning, "Content instance %u to fit is gone", unsigned(bit));
            m_missing = true;
            continue;
        }
        m_positions.emplace(quint32(bit), instance->getPosition() + offset);
    }
}

int ResizePanoramaToContentsCommand::id() const
{
    return compressibleCommandId<ResizePanoramaToContentsCommand>();
}

bool ResizePanoramaToContentsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *same = other->id() == id() ? dynamic_cast<const ResizePanoramaToContentsCommand *>(other) : nullptr;
    return same && samePanoramas(*same) && m_positions.size() == same->m_positions.size() &&
           std::equal(m_positions.begin(), m_positions.end(), same->m_positions.begin(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

void ResizePanoramaToContentsCommand::swapSizes()
{
    AbstractSetPanoramaSizeCommand::swapSizes();
    for (auto &[instanceId, position] : m_positions) {
        auto &instance =
            KivOperations::editedRecord<PanoramaContentInstance>(PanoramaContentInstance::arrayId, instanceId);
        const QPoint old = instance.getPosition();
        instance.setPosition(position);
        position = old;
        KivOperations::updateContentInstanceResources(m_metaData, instance,
                                                      KivOperations::ContentResourceUpdate::GeometryChanged);
    }
}

SetPanoramaBackgroundColourCommand::SetPanoramaBackgroundColourCommand(const BitSet &panoramaIds, quint32 argb,
                                                                       QUndoCommand *parent)
    : PanoramaPropertyCommand(panoramaIds, argb, &Panorama::getBackgroundColour, &Panorama::setBackgroundColour,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Background Colour")), true, parent)
{
}

SetPanoramaBackgroundColourCommand::SetPanoramaBackgroundColourCommand(qint32 panoramaId, quint32 argb,
                                                                       QUndoCommand *parent)
    : SetPanoramaBackgroundColourCommand(onePanorama(panoramaId), argb, parent)
{
}

int SetPanoramaBackgroundColourCommand::id() const
{
    return compressibleCommandId<SetPanoramaBackgroundColourCommand>();
}

SetPanoramaBackgroundImageScaleModeCommand::SetPanoramaBackgroundImageScaleModeCommand(const BitSet &panoramaIds,
                                                                                       qint32 scaleMode,
                                                                                       QUndoCommand *parent)
    : PanoramaPropertyCommand(panoramaIds, scaleMode, &Panorama::getScaleMode, &Panorama::setScaleMode,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Background Image Scale Mode")),
                              false, parent)
{
}

SetPanoramaBackgroundImageScaleModeCommand::SetPanoramaBackgroundImageScaleModeCommand(qint32 panoramaId,
                                                                                       qint32 scaleMode,
                                                                                       QUndoCommand *parent)
    : SetPanoramaBackgroundImageScaleModeCommand(onePanorama(panoramaId), scaleMode, parent)
{
}

SetPanoramaGridVisibleCommand::SetPanoramaGridVisibleCommand(const BitSet &panoramaIds, bool visible,
                                                             QUndoCommand *parent)
    : PanoramaPropertyCommand(panoramaIds, visible, &Panorama::getGridVisible, &Panorama::setGridVisible,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Grid Visibility")), false, parent)
{
}

SetPanoramaGridVisibleCommand::SetPanoramaGridVisibleCommand(qint32 panoramaId, bool visible, QUndoCommand *parent)
    : SetPanoramaGridVisibleCommand(onePanorama(panoramaId), visible, parent)
{
}

SetPanoramaGridSpacingCommand::SetPanoramaGridSpacingCommand(const BitSet &panoramaIds, quint32 spacing,
                                                             QUndoCommand *parent)
    : PanoramaPropertyCommand(spacing == 0 ? BitSet() : panoramaIds, spacing, &Panorama::getGridSpacing,
                              &Panorama::setGridSpacing,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Grid Spacing")), true, parent)
{
}

SetPanoramaGridSpacingCommand::SetPanoramaGridSpacingCommand(qint32 panoramaId, quint32 spacing, QUndoCommand *parent)
    : SetPanoramaGridSpacingCommand(onePanorama(panoramaId), spacing, parent)
{
}

int SetPanoramaGridSpacingCommand::id() const
{
    return compressibleCommandId<SetPanoramaGridSpacingCommand>();
}

SetPanoramaGridSubdivisionsCommand::SetPanoramaGridSubdivisionsCommand(const BitSet &panoramaIds, quint32 subdivisions,
                                                                       QUndoCommand *parent)
    : PanoramaPropertyCommand(panoramaIds, subdivisions, &Panorama::getGridSubdivisions, &Panorama::setGridSubdivisions,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Grid Subdivisions")), true, parent)
{
}

SetPanoramaGridSubdivisionsCommand::SetPanoramaGridSubdivisionsCommand(qint32 panoramaId, quint32 subdivisions,
                                                                       QUndoCommand *parent)
    : SetPanoramaGridSubdivisionsCommand(onePanorama(panoramaId), subdivisions, parent)
{
}

int SetPanoramaGridSubdivisionsCommand::id() const
{
    return compressibleCommandId<SetPanoramaGridSubdivisionsCommand>();
}

SetPanoramaGridColourCommand::SetPanoramaGridColourCommand(const BitSet &panoramaIds, quint32 argb,
                                                           QUndoCommand *parent)
    : PanoramaPropertyCommand(panoramaIds, argb, &Panorama::getGridColour, &Panorama::setGridColour,
                              translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Grid Colour")), true, parent)
{
}

SetPanoramaGridColourCommand::SetPanoramaGridColourCommand(qint32 panoramaId, quint32 argb, QUndoCommand *parent)
    : SetPanoramaGridColourCommand(onePanorama(panoramaId), argb, parent)
{
}

int SetPanoramaGridColourCommand::id() const
{
    return compressibleCommandId<SetPanoramaGridColourCommand>();
}

SetPanoramaBackgroundImagePathCommand::SetPanoramaBackgroundImagePathCommand(const BitSet &panoramaIds,
                                                                             const QString &imagePath,
                                                                             QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Background Image")), parent)
{
    setAccessArea(EditAccess::PanoramaArea);
    for (const std::size_t bit : BitVector::setBits(panoramaIds)) {
        const auto panorama = committedPanorama(quint32(bit));
        if (!panorama) {
            logLine(LogLevel::Warning, "Panorama %u is gone; its background is left alone", unsigned(bit));
            m_missing = true;
            continue;
        }
        if (!panorama->getBackgroundImageResourceKey().isNull() || !imagePath.isEmpty())
            m_images.emplace(quint32(bit), Held{QUuid(), imagePath});
    }
}

bool SetPanoramaBackgroundImagePathCommand::precheck()
{
    return !m_missing && !m_images.empty();
}

void SetPanoramaBackgroundImagePathCommand::exchange()
{
    for (auto &[panoramaId, held] : m_images) {
        swapResourceReference(KivOperations::editedRecord<Panorama>(Panorama::arrayId, panoramaId),
                              &Panorama::getBackgroundImageResourceKey, &Panorama::setBackgroundImageResourceKey,
                              &Panorama::getBackgroundImagePath, &Panorama::setBackgroundImagePath, held.resourceKey,
                              held.imagePath, ::ResourceManager::PanoramaBackground);
    }
}

void SetPanoramaBackgroundImagePathCommand::doArchiveEdit()
{
    exchange();
}

void SetPanoramaBackgroundImagePathCommand::undoArchiveEdit()
{
    exchange();
}
