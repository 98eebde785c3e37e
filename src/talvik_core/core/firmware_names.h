#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <map>
#include <string_view>

// The application name that a firmware image declares, mapped to the device
// type code of the model that runs it. Only the remote devices' applications
// are listed. Read-only once built, so any thread may look names up.
const std::map<std::string_view, std::uint8_t> &firmwareApplicationTypes();

// The device type code for the exact name (capitals matter), or 0, which
// names no device model.
std::uint8_t firmwareApplicationType(QByteArrayView name);

// The name held in a firmware image header's NUL-padded name field: the bytes
// before the first NUL, or the whole field when it holds none.
QByteArrayView firmwareApplicationName(QByteArrayView field);
