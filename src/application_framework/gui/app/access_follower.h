#pragma once

// A window that serves the open location with the logged-in user's rights
// and can follow a change of them. When the level changes (a login, or a
// change to one's own account), the application hands every open window the
// new level: a follower re-reads it and gates its controls again, or closes
// itself when the level may not use it; any other dialog is closed. When the
// location closes, every dialog that served it is closed, followers too.
class AccessFollower
{
public:
    virtual ~AccessFollower() = default;

    // The level as the application's access levels give it (Kiv::User's
    // levels, 255 in a location without users, negative for no rights).
    virtual void followAccessLevel(int level) = 0;

protected:
    AccessFollower() = default;
    AccessFollower(const AccessFollower &) = default;
    AccessFollower &operator=(const AccessFollower &) = default;
};
