# Shared by scripts/play and scripts/test: the Debian packages and the CMake build. Source it.

FRAGMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fragmora_packages() {
    sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$FRAGMORA_ROOT/scripts/packages.txt"
}

# Installs the packages only when one of them is missing, so a set-up machine never touches apt.
fragmora_ensure_packages() {
    local packages installed missing=() package
    mapfile -t packages < <(fragmora_packages)
    # One dpkg-query for the whole list; unknown packages print nothing on stdout.
    installed=" $({ dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
        sed -n 's/=install ok installed$//p' | tr '\n' ' ') "
    for package in "${packages[@]}"; do
        [[ "$installed" == *" $package "* ]] || missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing missing packages: ${missing[*]}" >&2
    local sudo=()
    [[ "$(id -u)" != 0 ]] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y "${packages[@]}"
}

# Parallel jobs: one per core, but no more than the memory affords at the given MiB per job.
# FRAGMORA_JOBS, when set, caps the count (for machines shared by several builds).
fragmora_jobs() {
    local mib_per_job="${1:-1536}" cores available_kib by_memory
    if [[ "${FRAGMORA_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
        echo "$FRAGMORA_JOBS"
        return
    fi
    cores="$(nproc)"
    available_kib="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)"
    by_memory=$((available_kib / 1024 / mib_per_job))
    ((by_memory < 1)) && by_memory=1
    echo $((cores < by_memory ? cores : by_memory))
}

# fragmora_build DIR MIB_PER_JOB [cmake configure args...] [-- build targets...]
# Configures DIR once (when it has no cache yet, or one from before warnings became errors) and
# builds it. Warnings are errors in every build the scripts make.
fragmora_build() {
    local dir="$1" mib_per_job="$2"
    shift 2
    local configure=() targets=()
    while (($#)); do
        if [[ "$1" == -- ]]; then
            shift
            targets=("$@")
            break
        fi
        configure+=("$1")
        shift
    done
    if [[ ! -f "$dir/build.ninja" ]] || ! grep -qx 'FRAGMORA_WERROR:BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null; then
        cmake -S "$FRAGMORA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAGMORA_WERROR=ON \
            "${configure[@]}"
    fi
    local build=(cmake --build "$dir" --parallel "$(fragmora_jobs "$mib_per_job")")
    ((${#targets[@]})) && build+=(--target "${targets[@]}")
    "${build[@]}"
}
