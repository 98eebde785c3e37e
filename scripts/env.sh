# Shared by the scripts: the build folder and ccache settings.
# Source it; it sets ORVELLO_ROOT and ORVELLO_BUILD_DIR.
ORVELLO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORVELLO_BUILD_DIR="${ORVELLO_BUILD_DIR:-$ORVELLO_ROOT/build/debug}"

export CCACHE_BASEDIR="$ORVELLO_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

# ORVELLO_JOBS limits the build's and the tests' parallel jobs (all cores by
# default).
orvello_jobs() {
    if [[ -n "${ORVELLO_JOBS:-}" ]]; then
        echo "$ORVELLO_JOBS"
        return
    fi
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}

# orvello_configure <build dir> <build type> [extra cmake args...]
orvello_configure() {
    local dir="$1" type="$2"
    shift 2
    local secrets=()
    if [[ -n "${ORVELLO_SECRETS_FILE:-}" ]]; then
        secrets=("-DORVELLO_SECRETS_FILE=$ORVELLO_SECRETS_FILE")
    fi
    cmake -S "$ORVELLO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${secrets[@]}" "$@"
}
