#pragma once

#include "talvik_core/core/software_version.h"

#include <QString>
#include <QtGlobal>

class QIODevice;

// What a firmware image for the maker's remote devices says it is. Images
// come as Motorola S-record text or as the raw binary; both carry a 184-byte
// header between marker words that names the application and its version.
// In a binary image it starts at byte 256 and the last four bytes hold the
// CRC-32 (most significant bit first, from 0, not inverted) of all bytes
// before them; in S-records it lies 256 bytes above the first data record's
// address and every record carries its own checksum.
struct FirmwareImageInfo
{
    enum Status : quint8 {
        // No header was found, or no check was asked for.
        NotChecked = 0,
        CheckPassed = 2,
        CheckFailed = 3,
    };

    // The device type code the image is for; 0 when the header names an
    // application no device type runs, or when there is no header.
    quint8 deviceType = 0;
    SoftwareVersion version;
    Status status = NotChecked;
    // Why the image could not be identified, or why its check failed; empty
    // when neither happened. Images come from anywhere, so this is the
    // user's explanation, not a fault of the program.
    QString error;
    // Whether a header with all its markers was found, even one that names
    // an unknown application.
    bool headerFound = false;
};

// Reads the image from a seekable, open device (a file), from its start.
// With `check` the whole image is verified: the binary image's CRC, or every
// S-record's checksum. A foreign, truncated or damaged file never throws:
// it gives type 0, the null version and status 0 (or 3 when its check
// failed), with the reason in `error`. Never reads past the device's end.
FirmwareImageInfo readFirmwareImage(QIODevice &input, bool check);
// The same for a file; a file that cannot be opened is explained in `error`.
FirmwareImageInfo readFirmwareImageFile(const QString &path, bool check);
