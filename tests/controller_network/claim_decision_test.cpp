// What one discovery reply, or a session that became ready, does to a
// controller's entry: the whole table of entry states and replies.
#include "controller_network/claim_decision.h"
#include "controller_network/messages/net_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using ClaimDecision::Action;
using ClaimDecision::EntryState;
using ClaimDecision::Heard;
using ClaimDecision::Place;

namespace {

const Place own{QHostAddress(QStringLiteral("10.0.0.5")), 38008};
const Place ownOtherPort{QHostAddress(QStringLiteral("10.0.0.5")), 40000};
const Place other{QHostAddress(QStringLiteral("10.0.0.66")), 38008};
const Place third{QHostAddress(QStringLiteral("10.0.0.77")), 38008};
const Place provedAddressOnly{QHostAddress(QStringLiteral("10.0.0.5")), 0};

constexpr quint32 key = 0x1234;
constexpr quint32 otherKey = 0x9999;

// The entry at its own place: held, with its home there.
EntryState atHome(bool sessionHeld, bool homeHeard)
{
    EntryState state;
    state.place = own;
    state.sessionHeld = sessionHeld;
    state.home = own;
    state.homeHeard = homeHeard;
    state.multicastKey = key;
    return state;
}

// The entry at its home, whose session ended, with the home's retry under
// way: an attempt there that has not become a session.
EntryState attemptAtHome()
{
    EntryState state = atHome(true, true);
    state.attemptOnly = true;
    return state;
}

Heard reply(const Place &place, quint32 multicastKey = key, bool sessionPossible = true)
{
    Heard heard;
    heard.place = place;
    heard.multicastKey = multicastKey;
    heard.sessionPossible = sessionPossible;
    return heard;
}

Heard sessionAt(const Place &place)
{
    Heard heard;
    heard.kind = Heard::SessionReady;
    heard.place = place;
    return heard;
}

struct Case
{
    const char *what;
    EntryState entry;
    Heard heard;
    Action expected;
};

EntryState with(EntryState state, const std::function<void(EntryState &)> &change)
{
    change(state);
    return state;
}

} // namespace

TEST(ClaimDecision, EveryEntryStateAndReply)
{
    const auto proved = [](const Place &place) { return [place](EntryState &s) { s.provedLogin = place; }; };
    // The claimer took the entry while the controller was away: its place
    // is the entry's and the home, the controller's is the former home.
    const auto takenByClaimer = [](bool sessionHeld, bool homeHeard) {
        EntryState state;
        state.place = other;
        state.sessionHeld = sessionHeld;
        state.home = other;
        state.homeHeard = homeHeard;
        state.formerHome = own;
        state.multicastKey = 0;
        return state;
    };
    const Case cases[] = {
        // Its own place.
        {"own place, session held", atHome(true, true), reply(own), Action::UpdateFacts},
        {"own place, no session", atHome(false, true), reply(own), Action::UpdateFacts},
        {"own place, no session, home silent", atHome(false, false), reply(own), Action::UpdateFacts},
        // A forged reply with another key from the controller's own place
        // logs it out no more: only its session says so.
        {"own place, another key, session held", atHome(true, true), reply(own, otherKey), Action::NoteConflict},
        {"own place, another key, no session", atHome(false, true), reply(own, otherKey), Action::UpdateFacts},
        {"own place, another key, no session, home silent", atHome(false, false), reply(own, otherKey),
         Action::UpdateFacts},
        // Its own address with another port is another place.
        {"own address, another port, session held", atHome(true, true), reply(ownOtherPort), Action::NoteConflict},
        // A controller restarted at another port: a session there is asked
        // for at once, as long as nothing is held at its home; a session
        // is what completes the move.
        {"own address, another port, no session, home heard", atHome(false, true), reply(ownOtherPort),
         Action::StartMove},
        {"own address, another port, no session, home heard, no session possible there", atHome(false, true),
         reply(ownOtherPort, key, false), Action::NoteConflict},
        // The home's retry tries the port the controller left: its attempt,
        // not yet a session, holds off no answer from the home's address,
        // however the two meet. Another address it still holds off.
        {"own address, another port, an attempt at home alive", attemptAtHome(), reply(ownOtherPort),
         Action::StartMove},
        {"own address, another port, an attempt at home alive, no session possible there", attemptAtHome(),
         reply(ownOtherPort, key, false), Action::NoteConflict},
        {"own address, another port, an attempt at home alive, home silent",
         with(attemptAtHome(), [](EntryState &s) { s.homeHeard = false; }), reply(ownOtherPort), Action::StartMove},
        {"other address, an attempt at home alive", attemptAtHome(), reply(other), Action::NoteConflict},
        {"proved address, another port, an attempt at home alive", with(attemptAtHome(), proved(own)),
         reply(ownOtherPort), Action::NoteConflict},
        {"own address, another port, home heard, entry elsewhere",
         with(atHome(false, true), [](EntryState &s) { s.place = other; }), reply(ownOtherPort), Action::NoteConflict},
        {"own address, another port, no session, home silent", atHome(false, false), reply(ownOtherPort),
         Action::StartMove},
        // The proved-login address with another port, while the session at
        // the proved place holds: it resets nothing.
        {"proved address, another port, session held", with(atHome(true, true), proved(own)), reply(ownOtherPort),
         Action::NoteConflict},
        {"proved address, another port, no session, home heard", with(atHome(false, true), proved(own)),
         reply(ownOtherPort), Action::NoteConflict},
        {"proof restored without its port, another port, session held",
         with(atHome(true, true), proved(provedAddressOnly)), reply(ownOtherPort), Action::NoteConflict},
        // Another address.
        {"other address, session held", atHome(true, true), reply(other), Action::NoteConflict},
        {"other address, no session, home heard", atHome(false, true), reply(other), Action::NoteConflict},
        {"other address, no session, home silent", atHome(false, false), reply(other), Action::StartMove},
        {"other address, no session, home silent, no session possible there", atHome(false, false),
         reply(other, key, false), Action::NoteConflict},
        {"other address, never held a session, none possible there",
         with(atHome(false, false),
              [](EntryState &s) {
                  s.home.reset();
                  s.homeHeard = false;
              }),
         reply(other, key, false), Action::MoveNow},
        {"other address, never held a session",
         with(atHome(false, false),
              [](EntryState &s) {
                  s.home.reset();
                  s.homeHeard = false;
              }),
         reply(other), Action::StartMove},
        {"another interface", with(atHome(false, false), [](EntryState &) {}),
         [] {
             Heard heard = reply(other);
             heard.otherInterface = true;
             return heard;
         }(),
         Action::Ignore},
        {"no place yet", EntryState{}, reply(other), Action::MoveNow},
        // The proved-login place takes the entry back from a session
        // elsewhere, as it did; a restored proof matches any port there.
        {"proved place, claimer's session held", with(takenByClaimer(true, true), proved(own)), reply(own),
         Action::TakeBack},
        {"proved address only, claimer's session held", with(takenByClaimer(true, true), proved(provedAddressOnly)),
         reply(own), Action::TakeBack},
        {"proved place, no session possible there", with(takenByClaimer(true, true), proved(own)),
         reply(own, key, false), Action::NoteConflict},
        // Two claimants and no proof: shown, not guessed.
        {"former home back, claimer's session held", takenByClaimer(true, true), reply(own), Action::MarkContested},
        {"former home back, claimer heard, its session gone", takenByClaimer(false, true), reply(own),
         Action::MarkContested},
        {"former home back, claimer silent", takenByClaimer(false, false), reply(own), Action::StartMove},
        {"a third address while the claimer's session holds", takenByClaimer(true, true), reply(third),
         Action::NoteConflict},
        {"contested, one claimant", with(atHome(false, true), [](EntryState &s) { s.contestant = other; }),
         reply(other), Action::KeepContested},
        {"contested, the other claimant", with(atHome(false, true), [](EntryState &s) { s.contestant = other; }),
         reply(own), Action::KeepContested},
        {"contested, a third", with(atHome(false, true), [](EntryState &s) { s.contestant = other; }), reply(third),
         Action::NoteConflict},
        // The home takes the entry back when it is elsewhere without a
        // session there.
        {"home, entry elsewhere without a session", with(atHome(false, true), [](EntryState &s) { s.place = other; }),
         reply(own), Action::TakeBack},
        {"home, entry elsewhere with a session", with(atHome(true, true), [](EntryState &s) { s.place = other; }),
         reply(own), Action::NoteConflict},
        // Moves.
        {"move target", with(atHome(false, false), [](EntryState &s) { s.moveTarget = other; }), reply(other),
         Action::ContinueMove},
        {"own place during a move elsewhere",
         with(atHome(false, false),
              [](EntryState &s) {
                  s.moveTarget = other;
                  s.moveAttemptAlive = true;
              }),
         reply(own), Action::EndMoveAndUpdate},
        {"own place during a live move back home",
         with(atHome(false, true),
              [](EntryState &s) {
                  s.place = other;
                  s.moveTarget = own;
                  s.moveAttemptAlive = true;
              }),
         reply(other), Action::UpdateFacts},
        {"own place during a failed move back home",
         with(atHome(false, true),
              [](EntryState &s) {
                  s.place = other;
                  s.moveTarget = own;
              }),
         reply(other), Action::EndMoveAndUpdate},
        // Sessions that become ready.
        {"session at the move target", with(atHome(false, false), [](EntryState &s) { s.moveTarget = other; }),
         sessionAt(other), Action::CompleteMove},
        {"session elsewhere than the move target",
         with(atHome(false, false), [](EntryState &s) { s.moveTarget = other; }), sessionAt(third), Action::Ignore},
        {"session at its own place", atHome(false, true), sessionAt(own), Action::UpdateFacts},
        {"session at its own address, another port", atHome(false, true), sessionAt(ownOtherPort), Action::Ignore},
        {"session of a contested entry", with(atHome(false, true), [](EntryState &s) { s.contestant = other; }),
         sessionAt(own), Action::Ignore},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(std::string(ClaimDecision::actionName(ClaimDecision::decideClaim(c.entry, c.heard))),
                  std::string(ClaimDecision::actionName(c.expected)))
            << c.what;
    }
}

TEST(ClaimDecision, APlaceIsAnAddressAndAPort)
{
    EXPECT_EQ(own, (Place{QHostAddress(QStringLiteral("::ffff:10.0.0.5")), 38008}));
    EXPECT_NE(own, ownOtherPort);
    EXPECT_TRUE(ClaimDecision::isProvedPlace(own, own));
    EXPECT_FALSE(ClaimDecision::isProvedPlace(ownOtherPort, own));
    EXPECT_TRUE(ClaimDecision::isProvedPlace(ownOtherPort, provedAddressOnly));
    EXPECT_FALSE(ClaimDecision::isProvedPlace(other, provedAddressOnly));
}

TEST(ClaimDecision, ADatagramCarriesNothingOfAHeldSession)
{
    struct Row
    {
        quint16 type;
        bool withSession;
        bool withoutSession;
    } rows[] = {
        {NetMessage::Authentication, false, true}, {NetMessage::DataFirst, false, true},
        {NetMessage::DataNext, false, true},       {NetMessage::DataAck, false, true},
        {NetMessage::UuidList, false, true},       {NetMessage::NodeStatus, true, true},
        {NetMessage::PlaylistState, true, true},   {NetMessage::Result, true, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ClaimDecision::datagramMayBeHandled(true, row.type), row.withSession) << row.type;
        EXPECT_EQ(ClaimDecision::datagramMayBeHandled(false, row.type), row.withoutSession) << row.type;
    }
}
