#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 over the polynomial 0x04C11DB7 in its two bit orders.
//
// crc32Update is the plain most-significant-bit-first register: no reflection,
// no inversion, the caller supplies the starting value. The archive's array
// checksums and the controllers' firmware images use it in this form.
//
// The Bzip and Reflected forms invert the register on entry and exit, so 0 as
// the starting value gives the well-known CRC-32/BZIP2 and zlib CRC-32 values,
// and a previous result can be passed back in to continue over more bytes.
//
// The tables are built on first use; every routine is safe on any thread.

uint32_t crc32Update(const void *data, std::size_t length, uint32_t crc);
bool crc32Matches(const void *data, std::size_t length, uint32_t expected, uint32_t crc);

uint32_t crc32BzipUpdate(const void *data, std::size_t length, uint32_t crc);
bool crc32BzipMatches(const void *data, std::size_t length, uint32_t expected, uint32_t crc);

uint32_t crc32ReflectedUpdate(const void *data, std::size_t length, uint32_t crc);
bool crc32ReflectedMatches(const void *data, std::size_t length, uint32_t expected, uint32_t crc);
