#!/usr/bin/env bash
# The Debian package: built by cpack from this build, installed with dpkg
# into a private root (its own dpkg database, so the machine's is never
# touched), used from the installed paths, and removed again.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/tidemarl_package_XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$BUILD/tidemarl" ] || { echo "no desktop program in this build: nothing to package"; exit 0; }

(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$WORK"/out/tidemarl_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{ print "  " $6 }'

depends=$(dpkg-deb -f "$deb" Depends)
# The libraries, and what tidemarl-sweep will not start without.
for package in libsdl2 libpng libc6 libstdc++ python3 python3-scipy parallel gnuplot; do
    [[ "$depends" == *"$package"* ]] || fail "Depends does not name $package: $depends"
done
# No errors, and none of the hardening, desktop entry or man page tags, at any level.
lintian --tag-display-limit 0 --display-level ">=info" "$deb" >"$WORK/lintian.txt" 2>&1 || true
# A sanitizer or debug build is tested but never shipped, and is built without the hardening.
tags="hardening-|desktop-entry-|manpage-|groff-"
if grep -qE "^TIDEMARL_SANITIZE:BOOL=ON$|^CMAKE_BUILD_TYPE:STRING=Debug$" "$BUILD/CMakeCache.txt"; then
    tags="desktop-entry-|manpage-|groff-"
fi
bad=$(grep -E "^E: |: ($tags)" "$WORK/lintian.txt" || true)
[ -z "$bad" ] || fail "lintian: $bad"
[ "$(dpkg-parsechangelog -l "$(dirname "$0")/../packaging/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's version is not the package's"

ROOT="$WORK/root"
ADMIN="$ROOT/var/lib/dpkg"
mkdir -p "$ADMIN/info" "$ADMIN/updates" "$ADMIN/triggers"
touch "$ADMIN/status"
# The private database knows none of the machine's packages, hence --force-depends.
dpkg_here() { dpkg --root="$ROOT" --instdir="$ROOT" --admindir="$ADMIN" --force-not-root --force-depends \
                   --force-script-chrootless --log=/dev/null "$@"; }
dpkg_here -i "$deb" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "dpkg -i"; }
dpkg-query --admindir="$ADMIN" -W -f='${Status}\n' tidemarl | grep -q "install ok installed" || fail "not installed"

for f in usr/bin/tidemarl usr/bin/tidemarl-sim usr/bin/tidemarl-sweep usr/share/applications/tidemarl.desktop \
         usr/share/icons/hicolor/scalable/apps/tidemarl.svg usr/share/man/man1/tidemarl.1.gz \
         usr/share/man/man1/tidemarl-sim.1.gz usr/share/man/man1/tidemarl-sweep.1.gz; do
    [ -f "$ROOT/$f" ] || fail "$f is not installed"
done

"$ROOT/usr/bin/tidemarl-sim" --help >"$WORK/help.txt" || fail "tidemarl-sim --help"
"$ROOT/usr/bin/tidemarl-sweep" --help | grep -q "^usage: tidemarl-sweep" || fail "tidemarl-sweep --help"
head -1 "$WORK/help.txt" | grep -q "^Usage: tidemarl-sim" || fail "unexpected help: $(head -1 "$WORK/help.txt")"
(cd "$WORK" && "$ROOT/usr/bin/tidemarl-sim" --seed 3 --ticks 300 --quiet --save short.tdm) || fail "a short run"
"$ROOT/usr/bin/tidemarl-sim" --info "$WORK/short.tdm" | grep -qx "tick: 300" || fail "the short run's pool file"
missing=$(ldd "$ROOT/usr/bin/tidemarl" "$ROOT/usr/bin/tidemarl-sim" | grep "not found" || true)
[ -z "$missing" ] || fail "libraries not found: $missing"

desktop-file-validate "$ROOT/usr/share/applications/tidemarl.desktop" || fail "the desktop entry does not validate"
# The entry's command, unquoted as a desktop launches it, makes and enters the pond folder.
python3 - "$ROOT/usr/share/applications/tidemarl.desktop" "$WORK/home" <<'PY' || fail "the desktop entry's command"
import subprocess, sys
line = next(l for l in open(sys.argv[1]) if l.startswith("Exec="))[5:].rstrip("\n")
value = line.replace("\\\\", "\0").replace("\0", "\\")  # the string escapes come first
args, word, quoted, i = [], "", False, 0
while i < len(value):
    c = value[i]
    if quoted and c == "\\" and value[i + 1:i + 2] in ('"', "`", "$", "\\"):
        word += value[i + 1]; i += 2; continue
    if c == '"':
        quoted = not quoted
    elif c == " " and not quoted:
        if word: args.append(word)
        word = ""
    else:
        word += c
    i += 1
args.append(word)
assert args[-1].endswith("exec tidemarl"), args
args[-1] = args[-1][:-len("exec tidemarl")] + "pwd"
out = subprocess.run(args, env={"HOME": sys.argv[2], "PATH": "/usr/bin:/bin"}, capture_output=True, text=True, check=True).stdout
assert out.strip() == sys.argv[2] + "/.local/share/tidemarl", out
PY
for page in tidemarl tidemarl-sim tidemarl-sweep; do
    warnings=$(zcat "$ROOT/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
    zcat "$ROOT/usr/share/man/man1/$page.1.gz" | grep -q "^\\.SH NAME" || fail "man page $page has no NAME"
    MANWIDTH=80 man -l "$ROOT/usr/share/man/man1/$page.1.gz" 2>/dev/null >"$WORK/$page.txt"
    python3 - "$WORK/$page.txt" <<'PY' || fail "man page $page: $(cat "$WORK/$page.txt.why")"
import sys
text = open(sys.argv[1], encoding="utf-8").read()
why = [f"{len(l)} columns: {l}" for l in text.splitlines() if len(l) > 80]
why += ["a doubled %"] if "%%" in text else []
why += ["a usage line besides the synopsis"] if "usage:" in text.lower() else []
open(sys.argv[1] + ".why", "w").write("; ".join(why))
sys.exit(1 if why else 0)
PY
done
# The desktop program's page counts the help pages it has.
pages=$(sed -n 's/^constexpr int NUMBER_OF_HELP_PAGES = \([0-9]*\);/\1/p' "$(dirname "$0")/../interface/interface.h")
zcat "$ROOT/usr/share/man/man1/tidemarl.1.gz" | grep -q "(${pages:-?} help pages)" || fail "tidemarl(1) does not say ${pages:-?} help pages"

dpkg_here -r tidemarl >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log" >&2; fail "dpkg -r"; }
left=$(find "$ROOT/usr" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "files left after removal: $left"
echo "ok: installed, used and removed"
