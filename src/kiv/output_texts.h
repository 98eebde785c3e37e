#pragma once

#include "forvane/output/universe.h"
#include "forvane/project/rd_key.h"
#include "talvik_core/containers/bit_vector.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace Forvane {
class NodeKey;
}

// Texts of a project's outputs: output kinds, universe addresses and sets,
// KiNET power supplies, remote devices and their keys, and the file names
// of controller uploads. Records are read committed from the current default
// database unless one is given; an id of -1 or of a missing record gives the
// empty text and leaves *isDefault untouched.
//
// The name variant is handed unchanged to the device model names, which pick
// the wording of the maker's model types by it.

// "DMX", "Art-Net", ...; "Unknown" for a value that is not an output kind.
QString outputKindName(quint16 kind);

// The universe's address text; empty for -1 or a missing universe.
QString getUniverseDisplayName(qint32 universeId, bool numberOnly, quint8 nameVariant);
// "DMX universe 1", "Art-Net Net 1 Sub-Net 2 Universe 5", "3: North (port 1)"...
// numberOnly keeps only the number for the kinds that have one.
QString universeAddressText(const Forvane::Universe::Address &address, bool numberOnly, quint8 nameVariant);
// The short number: "1" (counted from 1) for DMX, Kestrand and sACN,
// "net/sub-net/universe" for Art-Net, empty for the other kinds.
QString universeNumberText(quint16 kind, quint32 value);
// The universes whose bits are set (bit i: index i): "sACN 1-4, 7",
// "Art-Net 0/0/1, 0/0/2"; empty for the other kinds.
QString universeSetText(quint16 kind, const BitSet &universes);
// What a typed list of universe numbers of the kind must match ("1-4, 8").
// None for a kind without a pattern: the caller then takes any text.
std::optional<QRegularExpression> universeListPattern(quint16 kind);

// The name, or with useFallback the supply's detail text for an empty name.
QString getKinetPowerSupplyDisplayName(qint32 supplyId, bool withNumber, bool useFallback, bool *isDefault = nullptr);
// The name, else the text of its key; withNumber puts the device address in
// front, withModel the model type name in parentheses after it.
QString getRemoteDeviceDisplayName(qint32 deviceId, quint8 nameVariant, bool withNumber, bool withModel,
                                   bool *isDefault = nullptr, quint32 databaseId = 0);
// "<type> number <address>"; address 0 stands for any device of the type
// where anyAllowed ("any <type>", "Any <type>" with capital).
QString remoteDeviceKeyText(const Forvane::RDKey &key, quint8 nameVariant, bool anyAllowed, bool capital);
QString remoteDeviceKeyText(const Forvane::RDKey &key, bool anyAllowed, bool capital);
QString remoteDeviceKeyText(const std::pair<Forvane::RDKey, quint8> &keyAndVariant);
// "<model name> <serial>".
QString nodeKeyText(const Forvane::NodeKey &key, quint8 nameVariant);

// ".<serial or name>.upload.<suffix>", the name made safe for a file.
QString controllerUploadFileName(qint32 controllerId, const QString &suffix);
