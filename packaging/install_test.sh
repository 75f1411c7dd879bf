#!/usr/bin/env bash
# Installs the package into a fresh Debian root and uses it there as a
# normal user would, without /proc (as in chroots and some sandboxes):
# "dungeon-cli --version", a map compared byte for byte with the build
# tree's, an export into the pictures folder without a word, the window
# under Xvfb showing its splash, and a level through the C library (a
# program built with pkg-config) and the Python module equal to the build
# tree's. Then "dpkg -r" must leave nothing of ours.
#   install_test.sh BUILD_FOLDER
# Skips with one line when the root cannot be made (no mmdebstrap, not root,
# no archive in reach). Everything it makes stays in BUILD_FOLDER/install-test;
# the root is removed again when the test passes.
set -euo pipefail
build=$(realpath "${1:-build}")
source=$(realpath "$(dirname "$0")/..")
work=$build/install-test
root=$work/root
skip() {
  echo "SKIPPED the package install test: $*"
  exit 0
}
fail() {
  echo "FAILED the package install test: $*" >&2
  exit 1
}

debs=("$build"/dungeon-generator_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build (run make package)"
deb=${debs[0]}
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/install-deps.sh installs it)"
[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"

# The host's own Debian archive entries, so the root gets the library
# versions the package was built against.
. /etc/os-release
suite=${VERSION_CODENAME:-}
[ "${ID:-}" = debian ] && [ -n "$suite" ] || skip "this is not a Debian system"
sources=$(apt-get indextargets --format 'deb $(REPO_URI) $(CODENAME) main' \
  'Identifier: Packages' 'Origin: Debian' 2>/dev/null | sort -u)

started=$(date +%s)
rm -rf "$work"
mkdir -p "$work"
mirrors=()
while read -r line; do [ -n "$line" ] && mirrors+=("$line"); done <<<"$sources"
# The root with the tools of the test; then the package, installed by apt
# inside it as a user would install it. Only a failure of the first half
# means the root cannot be made: a package that does not install fails.
name=$(basename "$deb")
if ! mmdebstrap --quiet --variant=apt --include=xvfb,xdotool,x11-apps,gcc,libc6-dev,pkg-config,python3-numpy,python3-cffi \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-include=/usr/share/doc/dungeon-generator/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' \
    --customize-hook="copy-in $deb /tmp" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install --yes \
      --no-install-recommends /tmp/$name >\"\$1/root/package-install.log\" 2>&1 \
      || touch \"\$1/root/package-install.failed\"; rm \"\$1/tmp/$name\"" \
    "$suite" "$root" "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1; then
  tail -n 5 "$work/mmdebstrap.log"
  skip "the Debian root could not be made (log: $work/mmdebstrap.log)"
fi
mv "$root/root/package-install.log" "$work/"
[ -e "$root/root/package-install.failed" ] &&
  fail "apt could not install $name: $(tail -n 5 "$work/package-install.log")"
echo "Debian root with the package made in $(($(date +%s) - started)) s"

# A normal user, as a desktop user would be.
echo "player:x:1000:1000:Player:/home/player:/bin/sh" >>"$root/etc/passwd"
echo "player:x:1000:" >>"$root/etc/group"
mkdir -p "$root/home/player"
chown 1000:1000 "$root/home/player"
as_player() {
  chroot --userspec=1000:1000 "$root" /usr/bin/env -i HOME=/home/player PATH=/usr/bin:/bin LANG=C.UTF-8 \
    /bin/sh -c "$1"
}

# The version and the maps revision, as the build tree says them.
[ -d "$root/proc/self" ] && fail "the root has /proc mounted; the test runs without it"
version=$(as_player "dungeon-cli --version")
[ "$version" = "$("$build/program/dungeon-cli" --version)" ] || fail "dungeon-cli --version says \"$version\""
echo "installed: $version"

# The same seed makes the same files as in the build tree.
map_options="generate --seed 4711 --level 6 --size 640"
"$build/program/dungeon-cli" $map_options --png "$work/built.png" --ascii "$work/built.txt" --json "$work/built.json" \
  >/dev/null
as_player "dungeon-cli $map_options --png ~/m.png --ascii ~/m.txt --json ~/m.json" >/dev/null
for kind in png txt json; do
  cmp "$work/built.$kind" "$root/home/player/m.$kind" || fail "the installed program's $kind differs"
done
echo "the installed program makes the build tree's map, byte for byte"

# An export without a file name goes to ~/Pictures/Dungeon_Maps, silently.
as_player "dungeon-cli generate --seed 5 --size 640 2>~/export.err >/dev/null"
[ -s "$root/home/player/export.err" ] && fail "the installed program said: $(cat "$root/home/player/export.err")"
ls "$root"/home/player/Pictures/Dungeon_Maps/Map_*.png >/dev/null || fail "no map in ~/Pictures/Dungeon_Maps"
echo "an export goes to ~/Pictures/Dungeon_Maps without a word"

# The window under Xvfb: mapped, alive, and painted with its splash (many
# colours from the smoothed letters, not a blank window).
as_player "
  Xvfb :7 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=\$!
  export DISPLAY=:7
  for i in \$(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  Dungeon_Generator >~/window.log 2>&1 & window=\$!
  xdotool search --sync --onlyvisible --name 'Kavrel Dungeon Generator' >/dev/null &
  search=\$!
  for i in \$(seq 300); do kill -0 \$search 2>/dev/null || break; sleep 0.1; done
  kill \$search 2>/dev/null && echo 'the window did not appear' >~/window.failed
  sleep 2
  kill -0 \$window 2>/dev/null || echo 'the window ended by itself' >~/window.failed
  xwd -root -silent >~/screen.xwd
  kill \$window \$xvfb
  wait
" || true
[ -f "$root/home/player/window.failed" ] &&
  fail "$(cat "$root/home/player/window.failed"); its output: $(cat "$root/home/player/window.log")"
[ -s "$root/home/player/screen.xwd" ] || fail "no screen grab of the window"
colours=$(tail -c +4096 "$root/home/player/screen.xwd" | od -An -v -tx4 -w4 | sort -u | wc -l)
[ "$colours" -ge 8 ] || fail "the window shows $colours colours, not its splash"
echo "the window shows its splash ($colours colours on the screen)"

# A level through the C library, as a developer builds against it, and
# through the Python module: the digest of the build tree's level.
cat >"$work/level.c" <<'EOF'
#include <dungen.h>
#include <inttypes.h>
#include <stdio.h>
int main(void) {
  dg_generator* gen = NULL;
  dg_map* map = NULL;
  if (dg_open(NULL, &gen) != DG_OK || dg_generate(gen, 4711, 6, NULL, &map) != DG_OK) {
    fprintf(stderr, "%s\n", dg_last_error(gen));
    return 1;
  }
  dg_map_info info = {sizeof info};
  dg_map_info_get(map, &info);
  printf("%016" PRIx64 "\n", info.digest);
  dg_map_free(map);
  dg_close(gen);
  return 0;
}
EOF
cc "$work/level.c" -o "$work/level" -I"$source/include" -L"$build/program" -ldungen -Wl,-rpath,"$build/program"
built_digest=$("$work/level")
install -m 644 -o 1000 "$work/level.c" "$root/home/player/level.c"
c_digest=$(as_player 'cc ~/level.c -o ~/level $(pkg-config --cflags --libs dungen) 2>&1 && ~/level 2>&1') ||
  fail "a program over the installed library did not build or run: $c_digest"
[ "$c_digest" = "$built_digest" ] || fail "the installed library's level has digest $c_digest, not $built_digest"
python_digest=$(as_player "python3 -c 'import dungen; print(format(dungen.generate(4711, 6).digest, \"016x\"))' 2>&1") ||
  fail "the installed Python module failed: $python_digest"
[ "$python_digest" = "$built_digest" ] || fail "the installed Python module's level has digest $python_digest"
echo "the installed C library (built against with pkg-config) and Python module make the build tree's level"

# Removal leaves nothing of ours outside the user's home.
listed=$(chroot "$root" dpkg -L dungeon-generator)
chroot "$root" dpkg -r dungeon-generator >/dev/null
left=""
while read -r path; do
  [ -e "$root$path" ] && [ ! -d "$root$path" ] && left+=" $path"
done <<<"$listed"
left+=$(cd "$root" && find . -xdev \( -path ./home -o -path ./var/lib/dpkg -o -path ./proc \) -prune -o \
  \( -iname '*dungeon*' -o -iname '*dungen*' \) -print | sed 's/^\./ /')
[ -z "$left" ] || fail "dpkg -r left:$left"
echo "dpkg -r leaves nothing of ours"
rm -rf "$root"  # half a gigabyte; a failed run keeps it to look into
echo "package install test passed in $(($(date +%s) - started)) s"
