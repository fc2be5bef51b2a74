# Sourced by run.sh, test.sh and bench.sh: installs what is missing, then
# configures and builds into build/. quill_setup TARGET... builds only those
# targets (all of them when none is named) and says what it does as it goes.
quill_setup() {
  QUILL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$QUILL_ROOT"
  echo "== Checking the Debian packages the engine needs =="
  ./scripts/deps.sh
  echo "== Configuring the build in build/ =="
  # clang compiles the test sources about three times as fast as GCC (they
  # are mostly test macros over large headers) and the engine as fast, so a
  # new build/ is a clang tree; CC and CXX choose another compiler (GCC
  # builds it too). A tree already configured keeps its compiler.
  if [ -z "${CC:-}${CXX:-}" ] && command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
  fi
  # Optimised without debug information: the test programs link the core
  # statically, and with it each build tree is several times larger and slower
  # to link. QUILL_BUILD_TYPE=RelWithDebInfo builds one to debug.
  cmake -S "$QUILL_ROOT" -B "$QUILL_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE="${QUILL_BUILD_TYPE:-Release}" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
  if [ $# -gt 0 ]; then
    echo "== Building: $* =="
    cmake --build "$QUILL_ROOT/build" -j "$(nproc)" --target "$@"
  else
    echo "== Building the engine, its tools, tests and benchmarks =="
    cmake --build "$QUILL_ROOT/build" -j "$(nproc)"
  fi
  # A runtime folder of our own when the session has none (SDL and Mesa ask).
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$QUILL_ROOT/build/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  fi
}

# Headless runs and the tests: a virtual X server, SDL's dummy audio driver
# and Mesa's software renderer. A run on a real display uses neither.
quill_headless_env() {
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
}

# Debian's freedoom package (real WADs nobody here wrote), unpacked into
# build/freedoom and never installed: installing it would pull in a game
# engine. The WAD tests and benchmarks use it when present and skip otherwise.
quill_fetch_freedoom() {
  local dest="$QUILL_ROOT/build/freedoom" fetch
  if [ -f "$dest/usr/share/games/doom/freedoom2.wad" ]; then
    echo "(freedoom: already unpacked in build/freedoom)"
    return 0
  fi
  command -v apt-get >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1 || return 1
  echo "(freedoom: fetching Debian's freedoom package once into build/freedoom)"
  fetch=$(mktemp -d)
  if (cd "$fetch" && apt-get download freedoom >/dev/null 2>&1) && dpkg-deb -x "$fetch"/freedoom_*.deb "$dest"; then
    rm -rf "$fetch"
    return 0
  fi
  rm -rf "$fetch"
  return 1
}
