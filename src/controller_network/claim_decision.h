#pragma once

#include <QHostAddress>
#include <QtGlobal>

#include <optional>

// Who a discovered controller's entry is, decided in one place: what one
// discovery reply (or a session that became ready) does to the entry. The
// node table gathers the entry's state, asks decideClaim and carries out
// what it returns; no other code judges a claim.
//
// The rules, in the order they are tried:
//  1. A contested entry (two claimants, no proof between them) stays so:
//     the two places are heard, a third is a conflicting claim. Only the
//     user's pick ends the contest (or the silence of one of the two).
//  2. An entry that is at no place yet takes the reply's place at once.
//  3. A reply through another interface than the one that hears a
//     reachable entry names another network's device: ignored.
//  4. The entry's own place (address and port): its display facts are
//     taken. While a session (or an attempt that has not failed) is held,
//     another multicast key in a reply is a conflicting claim: the session
//     says whether the login was reset, a datagram does not. A move
//     elsewhere ends, but for one back to the home whose attempt lives.
//  5. The target of a move under way: the move goes on.
//  6. The place where a login to the controller was proved, heard while
//     the entry is elsewhere: it takes the entry back (a session elsewhere
//     proved none). A proof restored from the location knows only the
//     address; it then matches any port there.
//  7. The place of the session before the last one, heard again while the
//     last one's place answers too, for a controller with no proved login:
//     nothing tells which device is the controller; the entry is
//     contested, neither is used until the user picks one.
//  8. While a session (or a live attempt) is held, any other place is a
//     conflicting claim: a live session is the truth about its controller.
//     An attempt at the home that has not become a session (the home's
//     own retries) is none for the home's address at another port, which
//     rule 10 judges: the device answering there restarted, and the
//     attempt only tries the port it left.
//  9. The home (the place of the last session) takes the entry back.
// 10. While the home has been heard within the silence window, another
//     place is a conflicting claim, but for the home's own address at
//     another port while nothing is held at the home: a controller that
//     restarted there answers so, and a move is asked for. Only a session
//     there completes it, and a session at the home's address reaches
//     whatever holds that address, as the home's own retries do: a forged
//     reply from it gains nothing that the home does not give. A home
//     where a login was proved keeps its claim for the window (the
//     remembered login goes to the proved place only).
// 11. Otherwise a move is asked for where a session can be held there;
//     where none can, an entry that never held one moves at once, and one
//     that did stays (a conflicting claim).
// A session that becomes ready completes the move whose target it is at,
// or makes its own place the home.
//
// A place is an address and a port everywhere: the same address with
// another port is another place.
namespace ClaimDecision {

struct Place
{
    QHostAddress address;
    quint16 port = 0;
    friend bool operator==(const Place &a, const Place &b)
    {
        return a.port == b.port && a.address.isEqual(b.address, QHostAddress::ConvertV4MappedToIPv4);
    }
};

// Whether the place is the proved one; a proof of port 0 knows only the
// address.
bool isProvedPlace(const Place &place, const Place &proved);

struct EntryState
{
    // Where the entry is; none before any reply or once taken offline.
    std::optional<Place> place;
    // A ready session at the entry's place, or an attempt there that has
    // not failed (a move's attempt is not one).
    bool sessionHeld = false;
    // What is held is an attempt that has not become a ready session.
    bool attemptOnly = false;
    // The place of the entry's last ready session, and whether it was heard
    // (a reply or its live session) within the silence window.
    std::optional<Place> home;
    bool homeHeard = false;
    // The place of the session before the last one, kept for the
    // controller also across the loss of its entry.
    std::optional<Place> formerHome;
    std::optional<Place> provedLogin;
    std::optional<Place> moveTarget;
    bool moveAttemptAlive = false;
    // The other claimant of a contested entry (the entry's place is the
    // first).
    std::optional<Place> contestant;
    quint32 multicastKey = 0;
};

struct Heard
{
    enum Kind { Reply, SessionReady };
    Kind kind = Reply;
    Place place;
    quint32 multicastKey = 0;
    // The reply came through another interface than the reachable entry's.
    bool otherInterface = false;
    // A session could be held at the reply's place (a controller type with
    // this side's firmware, reachable there).
    bool sessionPossible = false;
};

enum class Action {
    Ignore,
    // Logged at most once a minute and shown as a claim; nothing changes.
    NoteConflict,
    // The entry's own place: its display facts (and, without a session,
    // its multicast key) are taken; for a ready session, its place is the
    // home now.
    UpdateFacts,
    // As UpdateFacts, after the move under way has ended.
    EndMoveAndUpdate,
    StartMove,
    ContinueMove,
    // A move back to the proved or home place, over a session elsewhere.
    TakeBack,
    // The entry takes the reply's place now, without a session there.
    MoveNow,
    CompleteMove,
    MarkContested,
    // A reply from one of a contested entry's two places.
    KeepContested,
};

Action decideClaim(const EntryState &entry, const Heard &heard);

const char *actionName(Action action);

// Whether a datagram from the entry's address and port of this message type
// may be handled: while a session is held, what belongs to the session
// (its login, its session information, transfers) comes over it only.
bool datagramMayBeHandled(bool sessionHeld, quint16 messageType);

} // namespace ClaimDecision
