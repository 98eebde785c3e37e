#pragma once

#include "edit_commands/edit_access.h"
#include "edit_commands/property_commands.h"
#include "kiv/panorama.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/containers/bit_vector.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The size, background and grid of the panoramas (array 2), from the
// panorama editor's property panel and its scene. Commands on one property
// of the same panoramas merge, so that dragging a spin box or a colour
// picker is one undo step.

// The largest panorama side the editor and the outputs handle.
inline constexpr int maximumPanoramaDimension = 16384;

// The size grown to the committed content of the panorama: a panorama is
// never smaller than what lies on it.
QSize growToContentExtent(quint32 panoramaId, QSize size);

// Sizes of panoramas. A size above the maximum is refused with a message.
class AbstractSetPanoramaSizeCommand : public ArchiveCommand
{
public:
    // Some panorama changes, every one named exists, and no side is larger
    // than the maximum (else the user is told) or negative.
    bool precheck() override;

    // By panorama id: the size the next run gives it.
    const std::map<quint32, QSize> &sizes() const { return m_sizes; }

protected:
    explicit AbstractSetPanoramaSizeCommand(const QString &text, QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent)
    {
        setAccessArea(EditAccess::PanoramaArea);
    }

    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    virtual void swapSizes();

    // Whether the other command holds the same panoramas.
    bool samePanoramas(const AbstractSetPanoramaSizeCommand &other) const;

    std::map<quint32, QSize> m_sizes;
    bool m_missing = false;
};

class SetPanoramaWidthCommand : public AbstractSetPanoramaSizeCommand
{
public:
    SetPanoramaWidthCommand(const BitSet &panoramaIds, int width, QUndoCommand *parent = nullptr);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
};

class SetPanoramaHeightCommand : public AbstractSetPanoramaSizeCommand
{
public:
    SetPanoramaHeightCommand(const BitSet &panoramaIds, int height, QUndoCommand *parent = nullptr);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
};

// Each panorama takes the pixel size of its background image, read from the
// file's header; panoramas without a readable image are left out.
class SetPanoramaToBackgroundSizeCommand : public AbstractSetPanoramaSizeCommand
{
public:
    explicit SetPanoramaToBackgroundSizeCommand(const BitSet &panoramaIds, QUndoCommand *parent = nullptr);
};

// Fits a panorama to the bounding rectangle of its content: the size
// becomes the rectangle's, and every instance moves by the offset that
// brings the rectangle's corner to 0,0.
class ResizePanoramaToContentsCommand : public AbstractSetPanoramaSizeCommand
{
public:
    ResizePanoramaToContentsCommand(Kiv::MediaMetaDataSource &metaData, qint32 panoramaId, int width, int height,
                                    const BitSet &instanceIds, const QPoint &offset, QUndoCommand *parent = nullptr);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void swapSizes() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    std::map<quint32, QPoint> m_positions;
};

// A panorama property that is only exchanged: the values of every panorama
// of the set that differ, each run swapping them with the stored ones. A
// panorama that is gone refuses the command.
template<class V, class A = V, class R = V>
class PanoramaPropertyCommand : public SetPropertyCommand<Kiv::Panorama, V, A, R>
{
    using Base = SetPropertyCommand<Kiv::Panorama, V, A, R>;

public:
    bool precheck() override { return m_allFound && Base::precheck(); }

protected:
    template<class GetterBase, class SetterBase>
    PanoramaPropertyCommand(const BitSet &panoramaIds, const V &value, R (GetterBase::*getter)() const,
                            void (SetterBase::*setter)(A), const QString &text, bool mergeable, QUndoCommand *parent)
        : Base(panoramaIds, value, getter, text, setter, &getArrayIdForType<Kiv::Panorama>, mergeable, -1, parent),
          m_allFound(allPanoramasExist(panoramaIds))
    {
    }

private:
    static bool allPanoramasExist(const BitSet &panoramaIds)
    {
        for (auto id = panoramaIds.find_first(); id != BitSet::npos; id = panoramaIds.find_next(id)) {
            if (!Archive::getConstObject<Kiv::Panorama>(quint32(id)))
                return false;
        }
        return true;
    }

    bool m_allFound;
};

class SetPanoramaBackgroundColourCommand : public PanoramaPropertyCommand<quint32>
{
public:
    SetPanoramaBackgroundColourCommand(const BitSet &panoramaIds, quint32 argb, QUndoCommand *parent = nullptr);
    SetPanoramaBackgroundColourCommand(qint32 panoramaId, quint32 argb, QUndoCommand *parent = nullptr);

    int id() const override;
};

class SetPanoramaBackgroundImageScaleModeCommand : public PanoramaPropertyCommand<qint32>
{
public:
    SetPanoramaBackgroundImageScaleModeCommand(const BitSet &panoramaIds, qint32 scaleMode,
                                               QUndoCommand *parent = nullptr);
    SetPanoramaBackgroundImageScaleModeCommand(qint32 panoramaId, qint32 scaleMode, QUndoCommand *parent = nullptr);
};

class SetPanoramaGridVisibleCommand : public PanoramaPropertyCommand<bool>
{
public:
    SetPanoramaGridVisibleCommand(const BitSet &panoramaIds, bool visible, QUndoCommand *parent = nullptr);
    SetPanoramaGridVisibleCommand(qint32 panoramaId, bool visible, QUndoCommand *parent = nullptr);
};

// A spacing of 0 changes nothing.
class SetPanoramaGridSpacingCommand : public PanoramaPropertyCommand<quint32>
{
public:
    SetPanoramaGridSpacingCommand(const BitSet &panoramaIds, quint32 spacing, QUndoCommand *parent = nullptr);
    SetPanoramaGridSpacingCommand(qint32 panoramaId, quint32 spacing, QUndoCommand *parent = nullptr);

    int id() const override;
};

class SetPanoramaGridSubdivisionsCommand : public PanoramaPropertyCommand<quint32>
{
public:
    SetPanoramaGridSubdivisionsCommand(const BitSet &panoramaIds, quint32 subdivisions, QUndoCommand *parent = nullptr);
    SetPanoramaGridSubdivisionsCommand(qint32 panoramaId, quint32 subdivisions, QUndoCommand *parent = nullptr);

    int id() const override;
};

class SetPanoramaGridColourCommand : public PanoramaPropertyCommand<quint32>
{
public:
    SetPanoramaGridColourCommand(const BitSet &panoramaIds, quint32 argb, QUndoCommand *parent = nullptr);
    SetPanoramaGridColourCommand(qint32 panoramaId, quint32 argb, QUndoCommand *parent = nullptr);

    int id() const override;
};

// An empty path removes the image. Choosing the image a panorama shows
// already still gives a command.
class SetPanoramaBackgroundImagePathCommand : public ArchiveCommand
{
public:
    SetPanoramaBackgroundImagePathCommand(const BitSet &panoramaIds, const QString &imagePath,
                                          QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    struct Held
    {
        // Null until the first run has imported the file.
        QUuid resourceKey;
        QString imagePath;
    };
    std::map<quint32, Held> m_images;
    bool m_missing = false;
};
