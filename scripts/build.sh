# Sourced by run.sh, test.sh and bench.sh: installs what is missing, then
# configures and builds the engine, its tools and tests into build/.
quill_setup() {
  QUILL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$QUILL_ROOT"
  ./scripts/deps.sh
  cmake -S "$QUILL_ROOT" -B "$QUILL_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$QUILL_ROOT/build" -j "$(nproc)"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
  # A runtime folder of our own when the session has none (SDL and Mesa ask).
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$QUILL_ROOT/build/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  fi
}
