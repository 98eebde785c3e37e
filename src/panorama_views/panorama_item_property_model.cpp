/*
 * Presents the selected content instances of one panorama as a single set of properties and turns
 * edits of them into undoable commands. setSelection fixes the panorama, the selection and which
 * properties can be edited; recompute then merges the instances' values, and runs again when
 * onContentArrayChanged reports a selected instance. Edits enter through setValue, offsetValue or
 * the resize methods, are checked against the panorama's size, and end in a command rather than in
 * a write to the fields shown here. The units are the exception: they live only in this model.
 */
#include "panorama_views/panorama_item_property_model.h"

#include "edit_commands/content_instance_commands.h"
#include "edit_commands/property_commands.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/panorama.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using Kiv::PanoramaContentInstance;

namespace {

// Stands in when the model is given no source, so that m_metaData can be dereferenced for the
// commands without a null check.
class NoMediaMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// The static object lives until the program ends, so the model may keep its address.
Kiv::MediaMetaDataSource &noMediaMetaData()
{
    static NoMediaMetaData source;
    return source;
}

// The capacity of the content-instance array.
constexpr std::size_t instanceCapacity = 5000;
constexpr qint64 largestSide = 16384;
// One full-HD frame: an instance may not cover more pixels than a
// controller's output renders.
constexpr quint64 largestArea = 1920ull * 1080ull;
// Marks an unsigned property without one common value. The valid bit goes with it, and value()
// tests that bit before it hands out a number.
constexpr uint mixedUnsigned = ~0u;

using Instance = Archive::ConstObjectPtr<PanoramaContentInstance>;

// Gives a null pointer where no instance has this id; selectedInstances leaves those out.
Instance instanceAt(std::size_t id)
{
    return Archive::getConstObject<PanoramaContentInstance>(quint32(id));
}

// The committed instances of the set, in rising id order.
std::vector<Instance> selectedInstances(const BitSet &ids)
{
    std::vector<Instance> found;
    for (std::size_t id = ids.find_first(); id != BitSet::npos; id = ids.find_next(id)) {
        if (Instance instance = instanceAt(id))
            found.push_back(std::move(instance));
    }
    return found;
}

// The context has to be the one named in QT_TRANSLATE_NOOP at the call, or the lookup finds no
// translation.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A command that fails its precheck is destroyed here with its unique_ptr. One that passes is
// released to the undo controller. The result tells whether it was pushed.
template<class Command>
bool pushIfChecked(std::unique_ptr<Command> command)
{
    if (!command->precheck())
        return false;
    UndoController::instance()->push(command.release());
    return true;
}

} // namespace

PanoramaItemPropertyModel::PanoramaItemPropertyModel(Kiv::MediaMetaDataSource *metaData, QObject *parent)
    : AbstractPropertyModel(propertyTotal, parent),
      m_metaData(metaData ? metaData : &noMediaMetaData()),
      m_selection(instanceCapacity)
{
}

PanoramaItemPropertyModel::~PanoramaItemPropertyModel() = default;

// An invalid QVariant means that there is no single value to show: an unknown id, an empty
// selection, or instances that differ. Width and height are in pixels here, also while the units
// are percent.
QVariant PanoramaItemPropertyModel::value(uint propertyId) const
{
    if (propertyId >= uint(propertyTotal) || !valuePresent().test(propertyId))
        return {};
    switch (propertyId) {
    case X: return m_x;
    case Y: return m_y;
    case Width: return m_width;
    case Height: return m_height;
    case WidthUnits: return m_widthUnits;
    case HeightUnits: return m_heightUnits;
    case DefaultWidth: return m_defaultWidth;
    case DefaultHeight: return m_defaultHeight;
    case Locked: return m_lockState == LockState::Uniform ? QVariant(m_locked) : QVariant();
    default: return {};
    }
}

PanoramaItemPropertyModel::Flags PanoramaItemPropertyModel::flags(uint propertyId) const
{
    if (propertyId >= uint(propertyTotal) || m_panoramaId == -1 || !editable().test(propertyId))
        return NoFlags;
    return Enabled;
}

// Returns true for refused edits and unknown ids too. A refused position or size shows itself by
// valueChanged for the unchanged property, which makes the panel put the old number back.
bool PanoramaItemPropertyModel::setValue(uint propertyId, const QVariant &value)
{
    switch (propertyId) {
    case X:
    case Y: setPosition(propertyId, value.toInt()); break;
    case Width:
    case Height:
        // Read signed, so that a negative size is refused rather than
        // wrapping round to the largest one.
        if (!resize(value.toLongLong(), propertyId, Mode::Absolute))
            emitValueChanged(propertyId);
        break;
    case WidthUnits:
    case HeightUnits: {
        bool ok = false;
        const int units = value.toInt(&ok);
        const uint stored = ok && (units == Pixels || units == Percent) ? uint(units) : mixedUnsigned;
        (propertyId == WidthUnits ? m_widthUnits : m_heightUnits) = stored;
        // The panel reads the units back itself; the valid bit follows
        // the stored value so that value() answers it.
        valuePresent().set(propertyId, stored != mixedUnsigned);
        break;
    }
    case Locked: setLocked(value.toBool()); break;
    default: break;
    }
    return true;
}

bool PanoramaItemPropertyModel::offsetValue(uint propertyId, const QVariant &delta)
{
    // The comparison relies on X, Y, Width and Height having the lowest ids of the enumeration.
    if (propertyId > Height)
        return false;
    return step(propertyId, delta.toInt());
}

// The number is read in the current units: with percent chosen, 50 asks for half of the default
// width.
void PanoramaItemPropertyModel::setWidth(int width)
{
    if (!resize(width, Width, Mode::Absolute))
        emitValueChanged(Width);
}

void PanoramaItemPropertyModel::setHeight(int height)
{
    if (!resize(height, Height, Mode::Absolute))
        emitValueChanged(Height);
}

// Goes straight to resize, without the check of the selection's bounds in step, and announces
// nothing when refused.
bool PanoramaItemPropertyModel::resizeWidthBy(int delta)
{
    return resize(delta, Width, Mode::Relative);
}

bool PanoramaItemPropertyModel::resizeHeightBy(int delta)
{
    return resize(delta, Height, Mode::Relative);
}

void PanoramaItemPropertyModel::setSelection(qint32 panoramaId, const BitSet &instanceIds)
{
    // Taken before anything changes, so that the loop further down can tell which flags differ.
    std::vector<Flags> before;
    for (uint id = 0; id < uint(propertyTotal); ++id)
        before.push_back(flags(id));
    m_panoramaId = panoramaId;
    // Only the editors are switched off. The selection and the merged values stay as they were.
    if (panoramaId == -1) {
        editable().reset();
        emitFlags({X, Y, Width, Height, WidthUnits, HeightUnits, DefaultWidth, DefaultHeight, Locked});
        return;
    }
    const std::size_t oldCount = m_selection.count();
    m_selection = instanceIds;
    // Keeps a bit for each id the array can hold, even if the caller passed a shorter set.
    if (m_selection.size() < instanceCapacity)
        m_selection.resize(instanceCapacity);
    const std::size_t newCount = m_selection.count();
    if (newCount == 0) {
        editable().reset();
        emitFlags({X, Y, Width, Height, WidthUnits, HeightUnits, DefaultWidth, DefaultHeight, Locked});
        recompute();
        return;
    }
    // The enabled set is worked out from the selection alone, not only
    // when its size changes: a panorama that went away and came back must
    // not leave the editors disabled over the same selection.
    const bool single = newCount == 1;
    for (const uint id : {X, Y, Width, Height, Locked})
        editable().set(id);
    // Percent and default size refer to one instance's own default, so they are offered for a
    // single selection only.
    for (const uint id : {WidthUnits, HeightUnits, DefaultWidth, DefaultHeight})
        editable().set(id, single);
    if (newCount != oldCount) {
        // Units are chosen for one instance only, and every new single
        // selection starts in pixels.
        m_widthUnits = m_heightUnits = single ? uint(Pixels) : mixedUnsigned;
    }
    for (uint id = 0; id < uint(propertyTotal); ++id) {
        // A change of count also announces the units and default sizes when their flags are equal.
        // The range test needs these four ids to be adjacent.
        if (flags(id) != before[id] || (newCount != oldCount && id >= WidthUnits && id <= DefaultHeight))
            emit flagsChanged(id, flags(id));
    }
    // recompute emits its signals before it refreshes the bounds itself. Updating them here lets a
    // listener that steps during those signals work with the new selection's bounds.
    updateBounds();
    recompute();
}

// Announces nothing. The merged values stay until the next recompute, while flags() answers
// NoFlags because of the panorama id.
void PanoramaItemPropertyModel::reset()
{
    m_selection.reset();
    m_panoramaId = -1;
}

void PanoramaItemPropertyModel::onContentArrayChanged(const Archive::ArrayChange<PanoramaContentInstance> &change)
{
    if (m_selection.none())
        return;
    // The size is tested first because an id past the end of the set has no bit to ask for.
    const auto selected = [this](quint32 id) { return id < m_selection.size() && m_selection.test(id); };
    bool touched = false;
    for (const auto &added : change.added())
        touched = touched || selected(added->getObjectId());
    for (const auto &removed : change.removed())
        touched = touched || selected(removed->getObjectId());
    for (const auto &[oldObject, newObject] : change.modified())
        touched = touched || selected(newObject->getObjectId());
    if (touched)
        recompute();
}

void PanoramaItemPropertyModel::onViewStateChanged(const Archive::ObjectChangeSignal &change)
{
    if (change.arrayId != Kiv::PanoramaViewState::arrayId || change.objectId != Kiv::PanoramaViewState::objectId)
        return;
    // Takes over the panorama id only; flags and values are announced by setSelection.
    if (const auto *state = change.newObject.as<Kiv::PanoramaViewState>())
        m_panoramaId = state->getCurrentTabId();
}

void PanoramaItemPropertyModel::emitFlags(std::initializer_list<uint> ids)
{
    for (const uint id : ids)
        emit flagsChanged(id, flags(id));
}

// Works in three stages: merge the instances into local variables, store them together, then
// announce the differences. An empty selection leaves each property invalid.
void PanoramaItemPropertyModel::recompute()
{
    const std::vector<Instance> instances = selectedInstances(m_selection);
    int x = INT_MIN;
    int y = INT_MIN;
    uint width = mixedUnsigned;
    uint height = mixedUnsigned;
    uint defaultWidth = mixedUnsigned;
    uint defaultHeight = mixedUnsigned;
    LockState lockState = LockState::None;
    bool locked = false;
    BitSet valid(propertyTotal);
    if (!instances.empty()) {
        const PanoramaContentInstance &first = *instances.front();
        x = first.getPosition().x();
        y = first.getPosition().y();
        width = first.getWidth();
        height = first.getHeight();
        defaultWidth = first.getNativeWidth();
        defaultHeight = first.getNativeHeight();
        lockState = LockState::Uniform;
        locked = first.getLocked();
        for (const uint id : {X, Y, Width, Height, DefaultWidth, DefaultHeight, Locked})
            valid.set(id);
        for (std::size_t i = 1; i < instances.size(); ++i) {
            const PanoramaContentInstance &next = *instances[i];
            // Clears the bit at the first difference, and a cleared bit ends the comparing for
            // that property. Widths of 100, 200 and 100 become mixed at the second instance, and
            // the third cannot undo that.
            const auto mix = [&](auto &held, auto seen, uint id, auto mixed) {
                if (valid.test(id) && held != seen) {
                    held = mixed;
                    valid.reset(id);
                }
            };
            mix(x, next.getPosition().x(), X, INT_MIN);
            mix(y, next.getPosition().y(), Y, INT_MIN);
            mix(width, uint(next.getWidth()), Width, mixedUnsigned);
            mix(height, uint(next.getHeight()), Height, mixedUnsigned);
            mix(defaultWidth, uint(next.getNativeWidth()), DefaultWidth, mixedUnsigned);
            mix(defaultHeight, uint(next.getNativeHeight()), DefaultHeight, mixedUnsigned);
            // A bool has no spare value for "mixed", so the lock carries a separate state.
            if (next.getLocked() != locked && lockState == LockState::Uniform) {
                lockState = LockState::Mixed;
                valid.reset(Locked);
            }
        }
        // The units come from the user's choice, not from the instances, but they count as present
        // only while something is selected.
        valid.set(WidthUnits, m_widthUnits != mixedUnsigned);
        valid.set(HeightUnits, m_heightUnits != mixedUnsigned);
    }

    // Has to be read before the fields and valid bits below are overwritten. A property added to
    // the enumeration needs an entry here, or its old value would be invalid and it would be
    // announced at each recompute.
    const QVariant old[propertyTotal] = {value(0), value(1), value(2), value(3), value(4),
                                         value(5), value(6), value(7), value(8)};
    const BitSet wasValid = valuePresent();
    // Everything is stored before anything is announced, so that a panel
    // reading one property while it shows another (a width in percent of
    // the default width) never sees half an update.
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_defaultWidth = defaultWidth;
    m_defaultHeight = defaultHeight;
    m_lockState = lockState;
    m_locked = locked;
    valuePresent() = valid;
    for (uint id = 0; id < uint(propertyTotal); ++id) {
        // A property that stays mixed is not announced again; one that turns mixed, or stops being
        // so, is.
        if (wasValid.test(id) != valid.test(id) || (valid.test(id) && old[id] != value(id)))
            emitValueChanged(id);
    }
    if (instances.empty())
        m_bounds = QRect();
    else
        updateBounds();
}

void PanoramaItemPropertyModel::updateBounds()
{
    m_bounds = QRect();
    for (const Instance &instance : selectedInstances(m_selection)) {
        // QRect's right and bottom are the last pixels inside: x 100 with width 200 gives right
        // 299. step allows for this in its limits.
        const QRect rect(instance->getPosition(), QSize(instance->getWidth(), instance->getHeight()));
        m_bounds = m_bounds.united(rect);
    }
}

QSize PanoramaItemPropertyModel::panoramaSize() const
{
    // Without a panorama the size is 0 by 0, which leaves no room for an edit to fit into.
    if (m_panoramaId < 0)
        return QSize(0, 0);
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(quint32(m_panoramaId));
    return panorama ? panorama->getSize() : QSize(0, 0);
}

// Gives the whole selection the same x or y, all or nothing: the first instance that would not fit
// refuses the edit for the others too.
void PanoramaItemPropertyModel::setPosition(uint propertyId, int position)
{
    const QSize panorama = panoramaSize();
    std::map<quint32, QPoint> targets;
    for (const Instance &instance : selectedInstances(m_selection)) {
        const QPoint old = instance->getPosition();
        const bool horizontal = propertyId == X;
        const qint64 extent = horizontal ? instance->getWidth() : instance->getHeight();
        const qint64 limit = horizontal ? panorama.width() : panorama.height();
        // The 64-bit extent keeps the sum from overflowing. With width 200 on a panorama 1920
        // wide, 1720 is the last x that fits.
        if (position < 0 || position + extent > limit) {
            emitValueChanged(propertyId);
            return;
        }
        const QPoint moved = horizontal ? QPoint(position, old.y()) : QPoint(old.x(), position);
        if (moved != old)
            targets.emplace(instance->getObjectId(), moved);
    }
    // Instances already in place were left out; if none is left, no command is made and the undo
    // history gets no empty entry.
    if (targets.empty())
        return;
    pushIfChecked(std::make_unique<MovePanoramaContentsCommand>(*m_metaData, targets, -1));
}

// Tests the bounds of the selection as a whole, so a group moves together and keeps its
// arrangement. A step that does not fit is refused, not shortened.
bool PanoramaItemPropertyModel::step(uint propertyId, int delta)
{
    if (m_selection.none() || m_bounds.isNull())
        return false;
    const QSize panorama = panoramaSize();
    const qint64 d = delta;
    const qint64 left = m_bounds.left();
    const qint64 top = m_bounds.top();
    const qint64 right = m_bounds.right();
    const qint64 bottom = m_bounds.bottom();
    switch (propertyId) {
    case X:
    case Y: {
        const bool horizontal = propertyId == X;
        const qint64 first = horizontal ? left : top;
        const qint64 last = horizontal ? right : bottom;
        const qint64 limit = horizontal ? panorama.width() : panorama.height();
        // The last pixel is inclusive, hence the 1: on a width of 1920, right 1918 can move by 1
        // and right 1919 cannot.
        if (d == 0 || first + d < 0 || last + d + 1 > limit)
            return false;
        BitSet ids = m_selection;
        ids.resize(std::max(ids.size(), instanceCapacity));
        return pushIfChecked(std::make_unique<MovePanoramaContentsCommand>(
            *m_metaData, ids, horizontal ? QPoint(delta, 0) : QPoint(0, delta), -1));
    }
    case Width:
    case Height: {
        const bool horizontal = propertyId == Width;
        const qint64 first = horizontal ? left : top;
        const qint64 last = horizontal ? right : bottom;
        const qint64 limit = horizontal ? panorama.width() : panorama.height();
        const uint units = horizontal ? m_widthUnits : m_heightUnits;
        // The last pixel after the step. At a width of 1 it equals the first, so a step of -1
        // falls below it and is refused.
        qint64 moved = last + d;
        if (units == Percent) {
            const double defaultSize = horizontal ? m_defaultWidth : m_defaultHeight;
            // With a default of 1920, a step of -5 percent moves the edge by 96 pixels, from 959
            // to 863. The test below then wants at least 18.2 pixels between the edges.
            moved = qint64(std::trunc(double(last) + double(d) * defaultSize / 100.0));
            // The box keeps about one percent of its default size.
            if (defaultSize / 100.0 - 1.0 > double(moved - first))
                return false;
        } else if (moved < first) {
            return false;
        }
        if (moved > limit)
            return false;
        // Passes the step on in its own units, as resize converts percent itself and measures each
        // instance against the panorama.
        return resize(d, propertyId, Mode::Relative);
    }
    default: return false;
    }
}

// Builds the new rectangles of all selected instances and pushes them as one command. A single
// misfit refuses the lot. False also means that nothing would change.
bool PanoramaItemPropertyModel::resize(qint64 value, uint propertyId, Mode mode)
{
    const bool horizontal = propertyId == Width;
    const uint units = horizontal ? m_widthUnits : m_heightUnits;
    const QSize panorama = panoramaSize();
    BitSet ids(instanceCapacity);
    std::vector<QRectF> geometries;
    for (const Instance &instance : selectedInstances(m_selection)) {
        const qint64 width = instance->getWidth();
        const qint64 height = instance->getHeight();
        const qint64 current = horizontal ? width : height;
        const qint64 defaultSize = horizontal ? instance->getNativeWidth() : instance->getNativeHeight();
        qint64 size = 0;
        if (units == Percent) {
            // Rounds towards minus infinity: for a default of 1920, 50 percent is 960 pixels, a
            // step of 1 percent adds 19 and a step of -1 takes off 20.
            qint64 k = qint64(std::floor(double(value * defaultSize) / 100.0));
            if (mode == Mode::Absolute) {
                size = k;
            } else {
                // A step always moves by at least one pixel, also on a
                // default size below a hundred.
                if (value != 0 && k == 0)
                    k = value > 0 ? 1 : -1;
                size = current + k;
            }
        } else {
            size = mode == Mode::Absolute ? value : current + value;
        }
        // Tested before the clamp, which would turn -5 into 1. A size of 0 does become 1, and
        // 20000 becomes 16384.
        if (size < 0)
            return false;
        size = std::clamp<qint64>(size, 1, largestSide);
        qint64 newWidth = horizontal ? size : width;
        qint64 newHeight = horizontal ? height : size;
        const QPoint position = instance->getPosition();
        // Only the edited side is tested; the other one can only shrink below.
        if ((horizontal && position.x() + newWidth > panorama.width()) ||
            (!horizontal && position.y() + newHeight > panorama.height()))
            return false;
        // The decoder cannot play more than a full-HD area: the side not
        // being edited gives way, so the side the user typed is kept.
        if (quint64(newWidth) * quint64(newHeight) > largestArea) {
            // Width 3840 at height 1080 brings the height down to 540. The division rounds down,
            // so the product stays within the limit, and with sides of at most 16384 the result
            // never reaches 0.
            if (horizontal)
                newHeight = qint64(largestArea / quint64(newWidth));
            else
                newWidth = qint64(largestArea / quint64(newHeight));
        }
        if (newWidth == width && newHeight == height)
            continue;
        // Both containers grow together in rising id order, so the n-th set bit belongs to the
        // n-th rectangle. An unchanged instance must be skipped in both.
        ids.set(instance->getObjectId());
        geometries.emplace_back(position.x(), position.y(), double(newWidth), double(newHeight));
    }
    if (geometries.empty())
        return false;
    return pushIfChecked(std::make_unique<MoveAndResizePanoramaContentCommand>(*m_metaData, ids, geometries, -1));
}

void PanoramaItemPropertyModel::setLocked(bool locked)
{
    if (m_selection.none())
        return;
    const bool pushed = pushPropertyCommand<PanoramaContentInstance>(
        nullptr, m_selection, locked, &PanoramaContentInstance::getLocked, &PanoramaContentInstance::setLocked,
        translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Content Instance Locked")), false);
    // Announcing the old state again resets the check box, which already shows the user's click.
    if (!pushed)
        emitValueChanged(Locked);
}
