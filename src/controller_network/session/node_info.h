#pragma once

#include "controller_network/messages/catalogue_messages.h"
#include "forvane/output/node_key.h"
#include "talvik_core/core/software_version.h"

#include <QByteArray>
#include <QNetworkAddressEntry>
#include <QString>

#include <array>

// What the application knows of one show controller: from its discovery
// replies, its session and its status messages. Handed out by value.
struct NodeInfo
{
    enum Flag : quint32 {
        Unreachable = 0x001, // its address is off the subnets of the interface that heard it
        VersionMismatch = 0x002, // its firmware is not the one this application speaks to
        Connecting = 0x004,
        Connected = 0x008, // the session is ready
        Uploading = 0x010,
        Downloading = 0x020,
        SelectPending = 0x040, // a SELECT with 1 waits for the session
        RemoteDevice = 0x080,
        Direct = 0x100, // created for a direct address
        Uninitialised = 0x200,
        // Another address claimed its serial within the last minute while
        // its session answered (NodeController::conflictingClaimAddress).
        ConflictingClaim = 0x400,
        // Two devices answer for it and nothing proves which one is the
        // controller (NodeController::contestedClaimants): neither is used.
        Contested = 0x800,
        // Its session ended and it has not answered since: it is not online,
        // though its entry waits out the silence window before it is lost.
        SessionEnded = 0x1000,
    };

    quint32 flags = 0;
    SoftwareVersion firmwareVersion;
    Forvane::NodeKey::TypeVariant type{Forvane::HardwareType(Forvane::unsetHardwareType)};
    quint8 variant = 0;
    qint32 revision = 0;
    QNetworkAddressEntry configuredAddress;
    QNetworkAddressEntry sourceAddress;
    QString host;
    quint16 wheel = 0;
    quint16 port = 0;
    quint16 webPort = 0;
    quint16 secureWebPort = 0;
    qint32 interfaceIndex = -1;
    qint64 lastHeard = 0;
    qint64 statusTime = 0;
    NetMessage::NodeStatusRecord status;
    // What the maker's online service reports, and the controller's own
    // word on its link to that service.
    struct AerwynState
    {
        quint8 state = 0;
        QByteArray further;
        quint8 linkState = 0; // from AERWYN_STATE; outlives the service's data
        friend bool operator==(const AerwynState &, const AerwynState &) = default;
    };

    std::array<QString, 3> aerwynTexts; // the first is the controller's id with the service
    AerwynState aerwynState;
    qint64 aerwynSeen = 0;
    qint32 aerwynStatus = -1;
    std::array<quint8, 7> modelSetting{};

    bool has(quint32 flag) const { return (flags & flag) != 0; }
    // The maker's device type; 255 for an outside device.
    int deviceType() const;

    // True when the flag changed.
    bool setInitialised(bool initialised);
    // Whether the online service knows the controller.
    bool hasAerwynData() const { return !aerwynTexts[1].isNull(); }
    // Bit 0 the service knows it, bit 1 the service reports a state, bit 2
    // the controller reports a link state, bits 2 and 3 that state is 3.
    quint32 aerwynStatusWord() const;
    // Forgets what the service said; the controller's own link state stays.
    void clearAerwynData();
};
