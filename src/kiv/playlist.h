#pragma once

#include "record_kit/record_base.h"
#include "kiv/numbered_header.h"
#include "kiv/play_action.h"
#include "talvik_core/archive/archive_api.h"

#include <QString>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Kiv {

// What a scheduled event or an override-page button runs on the
// controllers: play actions in play order, split into a start section, a
// main section (which can loop) and an end section.
//
// The actions live in numbered slots; an action's id is its slot index, a
// removed action frees its slot for the next insert, and the slot vector
// never shrinks. When the loop is on, the last entry of the main section is
// a jump back to the start of the main section; it is hidden from the main
// section's size and ids, but visited by accept().
class Playlist : public StoredRecord<Playlist, TypeCode::KivPlaylist>, public NumberedHeader
{
public:
    static constexpr quint32 arrayId = 5;
    static constexpr quint32 notFound = 0xFFFFFFFFu;

    enum Priority : qint8 {
        BelowNormal = -1,
        Normal = 0,
        AboveNormal = 1,
    };

    enum Section : qint32 {
        All = -1,
        Main = 0,
        Start = 1,
        End = 2,
    };

    enum Flag : quint32 {
        StartSectionFlag = 0x1,
        EndSectionFlag = 0x2,
        LoopFlag = 0x4,
        HiddenFlag = 0x8,
    };

    Playlist() = default;
    Playlist(quint32 number, const QString &name) : NumberedHeader(number, name) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint8 getPriority() const { return m_priority; }
    void setPriority(qint8 priority) { m_priority = priority; }
    qint32 getPanoramaId() const { return m_panoramaId; }
    void setPanoramaId(qint32 id) { m_panoramaId = id; }
    quint32 getTag() const { return m_tag; }
    // Keeps the low 8 bits.
    void setTag(quint32 tag) { m_tag = quint8(tag); }
    quint32 getFlags() const { return m_flags; }
    qint32 getFade() const { return m_fade; }
    void setFade(qint32 milliseconds) { m_fade = milliseconds; }
    quint32 getBackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(quint32 argb) { m_backgroundColour = argb; }
    const QString &getBackgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString &path) { m_backgroundImagePath = path; }
    const QUuid &getBackgroundImageResourceKey() const { return m_backgroundImageResourceKey; }
    void setBackgroundImageResourceKey(const QUuid &key) { m_backgroundImageResourceKey = key; }
    quint32 getTextColour() const { return m_textColour; }
    void setTextColour(quint32 argb) { m_textColour = argb; }

    bool isHidden() const { return m_flags & HiddenFlag; }
    void setHidden(bool hidden);
    bool isLoopEnabled() const { return m_flags & LoopFlag; }
    // Adds or removes the loop jump.
    void setLoopEnabled(bool enabled);

    // Main always; Start and End while switched on.
    bool hasSection(qint32 section) const;
    // False when the section is on already or is neither Start nor End.
    bool addSection(qint32 section);
    // Only an empty start or end section can be switched off.
    bool removeSection(qint32 section);
    // The main section without its loop jump.
    quint32 getSectionSize(qint32 section) const;
    std::vector<quint32> getPlayActionIds(qint32 section) const;

    // Stores a copy of the prototype under the lowest free action id and puts
    // it at the position within the section (beyond the end appends; the
    // main section's loop jump stays last). Returns the position within the
    // section, or notFound for a section value that names none.
    quint32 insertPlayAction(const PlayAction &prototype, qint32 section, quint32 position);
    // False, changing nothing, when the id is not in the play order.
    bool removePlayAction(quint32 actionId);
    // Moves an action within its own section; false when the id is not among
    // the section's actions.
    bool movePlayAction(quint32 actionId, qint32 section, quint32 position);
    bool hasPlayAction(quint32 actionId) const;
    // Null for a free slot; std::runtime_error "actionId out of range" for
    // an id at or beyond the slot count.
    const PlayAction *getPlayAction(quint32 actionId) const;
    PlayAction *getPlayAction(quint32 actionId);
    // Replaces the action in a slot that holds one with a copy of the given
    // one; the play order stays. False for a free slot or an id beyond them.
    bool setPlayAction(quint32 actionId, const PlayAction &action);
    // The id's position in the play order, or notFound.
    quint32 indexOfPlayAction(quint32 actionId) const;
    quint32 getSlotCount() const { return quint32(m_playActionSlots.actions.size()); }
    const std::vector<quint32> &getPlayOrder() const { return m_playOrder; }
    quint32 getMainBegin() const { return m_mainBegin; }
    quint32 getMainEnd() const { return m_mainEnd; }

    // Visits the section's actions in play order, the loop jump included.
    void accept(qint32 section, PlaylistVisitor &visitor);

    friend bool operator==(const Playlist &, const Playlist &) = default;

private:
    // Copies of the slots hold copies of the actions, so that an edit of a
    // copied playlist (the archive edits copies) never reaches the original.
    struct Slots
    {
        std::vector<std::shared_ptr<PlayAction>> actions;

        Slots() = default;
        Slots(const Slots &other);
        Slots &operator=(const Slots &other);
        Slots(Slots &&) noexcept = default;
        Slots &operator=(Slots &&) noexcept = default;
        ~Slots() = default;

        // By the actions' fields, not by their addresses.
        friend bool operator==(const Slots &a, const Slots &b)
        {
            return std::equal(a.actions.begin(), a.actions.end(), b.actions.begin(), b.actions.end(),
                              [](const auto &x, const auto &y) {
                                  if (!x || !y)
                                      return !x && !y;
                                  return samePlayAction(*x, *y);
                              });
        }
    };

    struct Range
    {
        quint32 begin = 0;
        quint32 end = 0;
    };
    // The positions of a section in the play order; none for a value that
    // names no section.
    std::optional<Range> sectionRange(qint32 section) const;
    void keepBoundsInsidePlayOrder();
    quint32 mainSizeWithoutLoop() const;
    quint32 takeFreeSlot(std::unique_ptr<PlayAction> action);
    void retargetLoopJump();
    void setFlag(quint32 flag, bool on);

    qint8 m_priority = Normal;
    qint32 m_panoramaId = -1;
    quint8 m_tag = 0;
    quint32 m_flags = 0;
    qint32 m_fade = 2000;
    Slots m_playActionSlots;
    std::vector<quint32> m_playOrder;
    quint32 m_mainBegin = 0;
    quint32 m_mainEnd = 0;
    quint32 m_backgroundColour = 0xFFFFFFFFu;
    QString m_backgroundImagePath;
    QUuid m_backgroundImageResourceKey;
    quint32 m_textColour = 0xFF000000u;
};

} // namespace Kiv
