/*
 * Judges what one reply or one ready session means for an entry and answers with a single action;
 * no state is kept or changed here. A reply runs down a chain of tests where the first match wins,
 * and later tests rely on what the earlier ones ruled out, so their order is part of the result. A
 * ready session takes a shorter path that looks at the contest, the move and the entry's own
 * place. The datagram filter stands apart and needs just the session flag and the message type.
 */
#include "controller_network/claim_decision.h"

#include "controller_network/messages/net_message.h"

namespace ClaimDecision {

bool isProvedPlace(const Place &place, const Place &proved)
{
    if (!place.address.isEqual(proved.address, QHostAddress::ConvertV4MappedToIPv4))
        return false;
    // Port 0 on either side matches any port, which the plain equality of two places does not do.
    return proved.port == 0 || place.port == 0 || proved.port == place.port;
}

namespace {

bool sameAddress(const Place &a, const Place &b)
{
    return a.address.isEqual(b.address, QHostAddress::ConvertV4MappedToIPv4);
}

Action decideReply(const EntryState &entry, const Heard &heard)
{
    if (entry.contestant)
        return heard.place == *entry.contestant || (entry.place && heard.place == *entry.place) ? Action::KeepContested
                                                                                                : Action::NoteConflict;
    if (!entry.place)
        return Action::MoveNow;
    if (heard.otherInterface)
        return Action::Ignore;
    const Place &place = *entry.place;
    if (heard.place == place) {
        if (entry.sessionHeld && heard.multicastKey != entry.multicastKey)
            return Action::NoteConflict;
        if (entry.moveTarget && (!entry.home || *entry.moveTarget != *entry.home || !entry.moveAttemptAlive))
            return Action::EndMoveAndUpdate;
        return Action::UpdateFacts;
    }
    if (entry.moveTarget && heard.place == *entry.moveTarget)
        return Action::ContinueMove;
    if (entry.provedLogin && isProvedPlace(heard.place, *entry.provedLogin) &&
        !isProvedPlace(place, *entry.provedLogin)) {
        if (heard.sessionPossible)
            return Action::TakeBack;
        return entry.home ? Action::NoteConflict : Action::MoveNow;
    }
    if (!entry.provedLogin && entry.formerHome && heard.place == *entry.formerHome && entry.home &&
        *entry.home == place && *entry.formerHome != place && (entry.sessionHeld || entry.homeHeard))
        return Action::MarkContested;
    // With the home at port 7000 and a mere attempt held there, a reply from the same address at
    // port 7001 gets past the next test; one from another address, or with a ready session held,
    // is a conflict.
    const bool attemptAtHomeOnly =
        entry.attemptOnly && entry.home && *entry.home == place && sameAddress(heard.place, place);
    if (entry.sessionHeld && !attemptAtHomeOnly)
        return Action::NoteConflict;
    // The entry is elsewhere here, since a reply from its own place has returned above.
    if (entry.home && heard.place == *entry.home)
        return heard.sessionPossible ? Action::TakeBack : Action::NoteConflict;
    if (entry.home && entry.homeHeard) {
        // Matching addresses mean differing ports at this point, because an equal place was
        // answered earlier.
        const bool restartedAtHome = heard.sessionPossible && *entry.home == place && sameAddress(heard.place, place) &&
                                     !(entry.provedLogin && isProvedPlace(place, *entry.provedLogin));
        return restartedAtHome ? Action::StartMove : Action::NoteConflict;
    }
    if (heard.sessionPossible)
        return Action::StartMove;
    return entry.home ? Action::NoteConflict : Action::MoveNow;
}

} // namespace

Action decideClaim(const EntryState &entry, const Heard &heard)
{
    if (heard.kind == Heard::Reply)
        return decideReply(entry, heard);
    if (entry.contestant)
        return Action::Ignore;
    // During a move a session counts at the target alone; one at the old place changes nothing.
    if (entry.moveTarget)
        return heard.place == *entry.moveTarget ? Action::CompleteMove : Action::Ignore;
    if (entry.place && heard.place == *entry.place)
        return Action::UpdateFacts;
    return Action::Ignore;
}

const char *actionName(Action action)
{
    // There is no default label, so a compiler can warn when an action is added without a name.
    switch (action) {
    case Action::Ignore: return "Ignore";
    case Action::NoteConflict: return "NoteConflict";
    case Action::UpdateFacts: return "UpdateFacts";
    case Action::EndMoveAndUpdate: return "EndMoveAndUpdate";
    case Action::StartMove: return "StartMove";
    case Action::ContinueMove: return "ContinueMove";
    case Action::TakeBack: return "TakeBack";
    case Action::MoveNow: return "MoveNow";
    case Action::CompleteMove: return "CompleteMove";
    case Action::MarkContested: return "MarkContested";
    case Action::KeepContested: return "KeepContested";
    }
    return "?";
}

bool datagramMayBeHandled(bool sessionHeld, quint16 messageType)
{
    if (!sessionHeld)
        return true;
    switch (messageType) {
    case NetMessage::DataFirst:
    case NetMessage::DataNext:
    case NetMessage::DataAck:
    case NetMessage::Authentication:
    case NetMessage::UuidList: return false;
    default: return true;
    }
}

} // namespace ClaimDecision
