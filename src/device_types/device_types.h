#pragma once

#include "talvik_core/core/software_version.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace Forvane {
class NodeKey;
}

// What the maker's device type codes are: 1 to 10 the controllers, 100 the
// local device, 101 to 119 the remote devices (I/O boxes, DMX nodes, touch
// panels and stations), 255 unset, 0 unknown. The codes arrive from the wire
// and from stored keys; they are taken as int so that a wider number is
// never mistaken for a device type by its low byte.
//
// Everything here is a constant function of its arguments, safe on any thread.

constexpr bool isControllerType(int code)
{
    return code >= 1 && code <= 10;
}

// The controllers that play programming; 7 and 10 only control.
constexpr bool isPlaybackControllerType(int code)
{
    return code >= 1 && code <= 9 && code != 7;
}

constexpr bool isNonPlaybackControllerType(int code)
{
    return code == 7 || code == 10;
}

constexpr bool isTouchStationType(int code)
{
    return code >= 116 && code <= 118;
}

constexpr bool isRemoteDeviceType(int code)
{
    return code >= 101 && code <= 119;
}

// The remote devices without the touch panels and the touch app.
constexpr bool isRemoteIoType(int code)
{
    return isRemoteDeviceType(code) && !(code >= 111 && code <= 113);
}

constexpr bool isRemoteType111To115(int code)
{
    return code >= 111 && code <= 115;
}

// Every physical device; 113 is the touch app, which runs on a phone.
constexpr bool isHardwareDeviceType(int code)
{
    return isControllerType(code) || (isRemoteDeviceType(code) && code != 113);
}

// The small remote devices take their firmware in 1 KiB steps and without
// the trailing MD5 digest that the others check their upload against.
constexpr bool usesSmallTransferWindow(int code)
{
    return (code >= 101 && code <= 110) || code == 114 || code == 115 || code == 119;
}

constexpr bool firmwareUploadHasDigest(int code)
{
    return !usesSmallTransferWindow(code);
}

// Two comparisons of a type with a number, kept with the tables; nothing in
// the application asks them yet.
constexpr bool typeNumberTestA(int code, int n)
{
    switch (code) {
    case 5: return n == 2 || n == 4;
    case 4: return n > 1;
    case 2: return n > 3;
    default: return false;
    }
}

constexpr bool typeNumberTestB(int code, int n)
{
    switch (code) {
    case 5: return n == 2 || n >= 4;
    case 4: return n >= 2;
    case 2: return n >= 4;
    default: return false;
    }
}

// Port counts per type; 0 for every type without such ports.
int deviceTypeInputCount(int code);
int deviceTypeOutputCount(int code);
int dmxOutputCountOfType(int code);
int deviceTypePortCountA(int code);
int deviceTypePortCountB(int code);
int deviceTypePortCountC(int code);

// The touch screen, width by height in pixels, as the device reports it
// (landscape); the invalid size -1 x -1 for a type without one.
QSize deviceTypeScreenSize(int code);
// The touch station type (116, 117 or 118) whose screen has this size in
// either orientation; 0 for any other size.
int screenSizeDeviceType(QSize size);

// The firmware file a device of the type and hardware revision runs ("feq2.app"),
// or the empty text when there is none for that pair.
QString firmwareFileName(int code, int revision);

// Whether a remote device runs the firmware this release was made for (all
// four bytes of the version equal); any other type is always current.
bool isRemoteDeviceFirmwareCurrent(int code, SoftwareVersion version);

// Upload progress as the views show it, in KiB. For the DMX nodes (109, 110,
// 114) the bar runs over twice the size: it shows 0 at the first report and
// from then on starts at its middle. Any other type, and every outside
// device, shows the bytes as they are. The shifts never overflow, whatever
// the peer acknowledges.
struct UploadProgressKiB
{
    quint64 progress = 0;
    quint64 total = 0;

    friend bool operator==(const UploadProgressKiB &, const UploadProgressKiB &) = default;
};

UploadProgressKiB uploadProgressKiB(quint64 acknowledged, quint64 total, const Forvane::NodeKey &key, bool firstReport);
