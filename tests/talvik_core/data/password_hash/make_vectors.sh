#!/usr/bin/env bash
# Writes vectors.txt: digests of the development salts computed with
# sha256sum alone, so that the tests check the library against bytes it had
# no part in making. Run it again only when the development salts change.
#
# Each line: hash <password as UTF-8 hex> <digest hex>
#        or: login <password as UTF-8 hex> <session number> <digest hex>
set -euo pipefail
cd "$(dirname "$0")"

salt_one='development-sa1'
salt_two='development-sa2'

hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
bytes_of_hex() { printf '%s' "$1" | xxd -r -p; }
sha256_hex() { sha256sum | cut -c1-64; }

password_hash() {
    { printf '%s' "$salt_one"; printf '%s' "$1"; printf '%s' "$salt_two"; } | sha256_hex
}

login_response() {
    local hash
    hash=$(password_hash "$1")
    { printf '%s' "$salt_two"; bytes_of_hex "$hash"; printf '%u' "$2"; printf '%s' "$salt_one"; } | sha256_hex
}

passwords=(
    ''
    'secret'
    'Pass word 123!'
    $'h\xc3\xa9llo'     # e with acute accent, precomposed
    $'he\xcc\x81llo'    # e followed by a combining acute accent
    $'\xf0\x9f\x8e\x9b' # a character outside the basic plane
)

{
    for password in "${passwords[@]}"; do
        printf 'hash %s %s\n' "$(hex_of "$password")" "$(password_hash "$password")"
    done
    for session in 0 1 12345 2147483648 4294967295; do
        printf 'login %s %s %s\n' "$(hex_of secret)" "$session" "$(login_response secret "$session")"
    done
    printf 'login %s %s %s\n' "$(hex_of '')" 7 "$(login_response '' 7)"
} > vectors.txt
