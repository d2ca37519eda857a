#!/usr/bin/env bash
# Checks a built korvelonia .deb: its file list, the validators of the desktop files,
# lintian (no error; warnings are printed), that apt could install it on this system, and an
# install and removal in a throwaway root.
#   scripts/check-package.sh build/korvelonia_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

id=com.talvan.Korvelonia
expected=(
  ./usr/bin/korvelonia
  ./usr/lib/udev/rules.d/60-korvelonia.rules
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/mime/packages/$id.xml"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  ./usr/share/man/man1/korvelonia.1.gz
  ./usr/share/doc/korvelonia/copyright
  ./usr/share/doc/korvelonia/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/list"
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/list" || fail "missing $f"
done
# korvctl comes with its man page.
if grep -qxF ./usr/bin/korvctl "$work/list"; then
  grep -qxF ./usr/share/man/man1/korvctl.1.gz "$work/list" || fail "korvctl without its man page"
fi
echo "== file list: ${#expected[@]} expected files present"

x=$work/x
dpkg-deb -x "$deb" "$x"
desktop-file-validate "$x/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$x/usr/share/metainfo/$id.metainfo.xml"
xmllint --noout "$x/usr/share/icons/hicolor/scalable/apps/$id.svg"
# update-mime-database reports what it cannot read on its standard error.
mkdir -p "$work/mime/packages"
cp "$x/usr/share/mime/packages/$id.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database failed: $(cat "$work/mime.log")"
if grep -v "not in the search path\|set by the XDG\|environment variables\|be able to find it\|directories currently searched\|^- \|^\$" "$work/mime.log"; then
  fail "MIME definitions: see above"
fi
for t in scene scenes firmware; do
  [ -f "$work/mime/application/x-korvelonia-$t.xml" ] || fail "MIME type x-korvelonia-$t not defined"
done
for page in "$x"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
echo "== validators passed"

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

# What apt would do for `apt install ./korvelonia_...deb` here: every dependency resolvable.
echo "== apt (simulated install)"
apt-get install --simulate -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install it"; }
grep -E "^Inst korvelonia" "$work/apt.log" || { cat "$work/apt.log"; fail "apt would not install it"; }

# Install and remove in an empty root; the maintainer scripts run outside it and see DPKG_ROOT.
echo "== install and removal in a throwaway root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(fakeroot)
dpkg_root=("${as_root[@]}" dpkg --root="$root" --force-not-root --force-script-chrootless --force-depends
  --log=/dev/null)
# The throwaway root has none of the libraries; apt's check above covers the dependencies.
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
for f in "${expected[@]}"; do
  [ -f "$root/${f#./}" ] || fail "not installed: ${f#.}"
done
"${dpkg_root[@]}" --purge korvelonia >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -type f)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "== $(basename "$deb"): installs, puts its files in place and removes cleanly"
