# Sourced by the other scripts: makes sure the Debian packages a step needs
# are installed, picks the CMake generator, and runs a build quietly. As root
# need_packages installs what is missing with apt-get, showing apt's own
# progress; otherwise it prints the exact lines to run and stops.

# need_packages PACKAGE...
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    install_packages "${missing[@]}"
  else
    # A fresh Debian machine or container has neither sudo nor package
    # lists, so the first line to offer is one for root with apt-get update.
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them, then run this again. As root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    if command -v sudo >/dev/null 2>&1; then
      echo "or with sudo:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    exit 1
  fi
}

# install_packages PACKAGE...: apt-get update, then install, with apt's
# output on stderr so that a long download shows what it is doing.
install_packages() {
  echo "== Installing missing Debian packages: $*" >&2
  echo "== (apt-get update, then apt-get install; on a fresh machine this may take a minute or more)" >&2
  if ! DEBIAN_FRONTEND=noninteractive apt-get update >&2 ||
     ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" >&2; then
    echo "apt-get failed (see above); these packages are still missing: $*" >&2
    exit 1
  fi
  echo "== Installed: $*" >&2
}

# The compiler, CMake and utf8proc (the Unicode character data: widths,
# categories, case mappings; found with pkg-config) are all the library and
# the demo need; Ninja is the generator every preset names. pkg-config finds
# libvterm for the test harness too; CLI11 parses the command line of
# formatted-input, built and tested with the rest (a build without it skips
# that command). The completions of formatted-input are tried in bash (with
# bash-completion's helpers), zsh and fish; the Debian package is built
# with dpkg-dev (dpkg-shlibdeps finds its Depends). The form files of
# formatted-input are read with nlohmann-json; the Python module is built
# with pybind11 for Debian's python3 and tested with its pytest. gettext's
# msgfmt compiles the translations (po/) and xgettext makes their
# template; the locales package makes the locales their tests run under.
# python3 types the training run of the profile-guided builds of what ships
# (scripts/trained_build.sh).
PYTHON_PACKAGES=(python3-dev pybind11-dev python3-pybind11)
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libutf8proc-dev gettext python3)
TEST_PACKAGES=(pkg-config libgtest-dev libgmock-dev libvterm-dev libcli11-dev tmux nlohmann-json3-dev
  bash-completion zsh fish dpkg-dev "${PYTHON_PACKAGES[@]}" python3-pytest locales)
# The locales the tests of the translations and the yes/no letters need.
TEST_LOCALES=(de_DE fr_FR)

# need_locales NAME...: makes the UTF-8 locales (de_DE, fr_FR) that the
# tests of the translations and of the yes/no letters run under, with
# localedef from the locales package. Not root, it says what to run; the
# tests that need a locale missing skip, naming it.
need_locales() {
  local name missing=()
  for name in "$@"; do
    locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These locales are missing: ${missing[*]}; their tests will be skipped. As root:" >&2
    for name in "${missing[@]}"; do echo "  localedef -i $name -f UTF-8 $name.UTF-8" >&2; done
    return 0
  fi
  for name in "${missing[@]}"; do
    echo "== Making the locale $name.UTF-8" >&2
    localedef -i "$name" -f UTF-8 "$name.UTF-8" >&2 || {
      echo "localedef failed for $name.UTF-8" >&2
      exit 1
    }
  done
}

# Every script configures with a preset of CMakePresets.json (cmake --preset
# NAME), each building in build/NAME with Ninja.

# build_logged LOG COMMAND...: runs COMMAND with all its output added to LOG.
# If it fails, prints that command's output (the configure step's is not
# repeated when the build fails) and where the whole log is, and returns the
# command's status.
build_logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  local step="$log.step"
  local status=0
  "$@" >"$step" 2>&1 || status=$?
  cat "$step" >>"$log"
  if [ "$status" -ne 0 ]; then
    echo "!! failed: $*" >&2
    cat "$step" >&2
    echo "!! the output above is also in $log" >&2
  fi
  rm -f "$step"
  return "$status"
}
