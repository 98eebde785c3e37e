#include "panorama_views/panorama_actions.h"

#include "application_framework/gui/style/look_resources.h"
#include "application_framework/settings/versioned_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

// The resources of a static library are registered by hand, from the
// global namespace.
static void initPanoramaViewResources()
{
    Q_INIT_RESOURCE(panorama_views);
}

namespace PanoramaActions {

void ensureResources()
{
    static const bool registered = (initPanoramaViewResources(), true);
    Q_UNUSED(registered);
    // The pictures are named by the look's search path ("qnta:"), which a
    // program sets at its start; the look sets it where nothing has.
    Tamsel::initialiseLookResources();
}

namespace {

const QString snapToContentKey = QStringLiteral("Panorama/SnapToContent");

struct Actions
{
    QPointer<QAction> snapToContent;
    QPointer<QAction> indicateLockedItems;
    QPointer<QAction> snapToGrid;
    QPointer<QAction> cropToContents;
    QPointer<QAction> removeFromPanorama;
    QPointer<QAction> sendToFront;
    QPointer<QAction> sendToBack;
};

Actions &actions()
{
    static Actions all;
    return all;
}

QAction *make(QPointer<QAction> &slot, bool checkable, bool enabled)
{
    if (!slot) {
        slot = new QAction(QCoreApplication::instance());
        slot->setCheckable(checkable);
        slot->setEnabled(enabled);
        retranslate();
    }
    return slot;
}

void setText(QAction *action, const char *text)
{
    if (action)
        action->setText(QCoreApplication::translate("PanoramaActions", text));
}

} // namespace

QAction *snapToContent()
{
    QPointer<QAction> &slot = actions().snapToContent;
    if (slot)
        return slot;
    // What the user last chose is kept from one run to the next; changes
    // made by the program itself (a test, a view showing a state) are not.
    make(slot, true, true);
    slot->setChecked(VersionedSettings::instance().value(snapToContentKey, false).toBool());
    QObject::connect(slot, &QAction::triggered, slot,
                     [](bool on) { VersionedSettings::instance().setValue(snapToContentKey, on); });
    return slot;
}

QAction *indicateLockedItems()
{
    return make(actions().indicateLockedItems, true, true);
}

QAction *snapToGrid()
{
    return make(actions().snapToGrid, true, true);
}

QAction *cropToContents()
{
    return make(actions().cropToContents, false, false);
}

QAction *removeFromPanorama()
{
    return make(actions().removeFromPanorama, false, false);
}

QAction *sendToFront()
{
    return make(actions().sendToFront, false, false);
}

QAction *sendToBack()
{
    return make(actions().sendToBack, false, false);
}

void retranslate()
{
    Actions &all = actions();
    setText(all.snapToContent, QT_TRANSLATE_NOOP("PanoramaActions", "Snap To Content"));
    setText(all.indicateLockedItems, QT_TRANSLATE_NOOP("PanoramaActions", "Indicate Locked Items"));
    setText(all.snapToGrid, QT_TRANSLATE_NOOP("PanoramaActions", "Snap To Grid"));
    setText(all.cropToContents, QT_TRANSLATE_NOOP("PanoramaActions", "Crop Size to Contents"));
    setText(all.removeFromPanorama, QT_TRANSLATE_NOOP("PanoramaActions", "Remove from Panorama"));
    setText(all.sendToFront, QT_TRANSLATE_NOOP("PanoramaActions", "Send to Front"));
    setText(all.sendToBack, QT_TRANSLATE_NOOP("PanoramaActions", "Send to Back"));
}

} // namespace PanoramaActions
