#!/usr/bin/env bash
# Makes the Debian package from a build tree and checks it: every file it
# must hold, the dependencies it names, and lintian without an error.
# Exit status 77 (skipped) where dpkg-deb or lintian is missing.
#
#   check_package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app=$2
if ! command -v dpkg-deb >/dev/null || ! command -v lintian >/dev/null; then
  echo "dpkg-deb or lintian missing"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/zwirnel_*-1_*.deb)
echo "package: $(basename "$package")"

failed=0
files=$(dpkg-deb -c "$package" | awk '{print $6}')
expected=(./usr/bin/zwirnel ./usr/bin/zwirnel-report
          ./usr/share/man/man1/zwirnel.1.gz ./usr/share/man/man1/zwirnel-report.1.gz
          ./usr/share/man/de/man1/zwirnel.1.gz ./usr/share/man/de/man1/zwirnel-report.1.gz
          ./usr/share/bash-completion/completions/zwirnel-report ./usr/share/zsh/vendor-completions/_zwirnel-report
          ./usr/share/fish/vendor_completions.d/zwirnel-report.fish
          "./usr/share/applications/$app.desktop" "./usr/share/metainfo/$app.metainfo.xml"
          "./usr/share/icons/hicolor/scalable/apps/$app.svg"
          ./usr/share/doc/zwirnel/copyright ./usr/share/doc/zwirnel/changelog.Debian.gz)
for size in 16 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app.png"); done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$files" || { echo "missing from the package: $file"; failed=1; }
done
unexpected=$(grep -v '/$' <<<"$files" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || { echo "not meant for the package:"; echo "$unexpected"; failed=1; }

depends=$(dpkg-deb -f "$package" Depends)
for dependency in qt6-translations-l10n libqt6widgets6 libqt6gui6 libqt6dbus6 libqt6core6 libutf8proc2 liblz4-1 libc6; do
  grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || { echo "Depends lacks $dependency: $depends"; failed=1; }
done
[ "$(dpkg-deb -f "$package" Recommends)" = xdg-utils ] || { echo "Recommends is not xdg-utils"; failed=1; }

# Both programs bind their relocations at start and keep them read-only.
dpkg-deb -x "$package" "$work/root"
for program in zwirnel zwirnel-report; do
  dynamic=$(readelf -d "$work/root/usr/bin/$program")
  grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' <<<"$dynamic" || { echo "$program is not bound at start"; failed=1; }
  readelf -l "$work/root/usr/bin/$program" | grep -q GNU_RELRO || { echo "$program has no read-only relocations"; failed=1; }
done

# The English manual pages stand where every locale but German looks, the
# German ones under de/.
for page in zwirnel zwirnel-report; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH DESCRIPTION' || { echo "man1/$page.1 is not English"; failed=1; }
  zcat "$work/root/usr/share/man/de/man1/$page.1.gz" | grep -q '^\.SH BESCHREIBUNG' || { echo "de/man1/$page.1 is not German"; failed=1; }
done

# The desktop entry says what the program does, in German and English,
# with the words a launcher's search is given.
entry="$work/root/usr/share/applications/$app.desktop"
for line in '^Comment=.*gleichem Namen' '^Comment\[en\]=.*same name' '^GenericName\[en\]=' \
            '^Keywords=.*Duplikat;.*doppelt;.*gleichnamig;.*Dateien;' '^Keywords\[en\]=.*duplicate;.*same name;'; do
  grep -qE "$line" "$entry" || { echo "the desktop entry lacks $line"; failed=1; }
done
grep -q '<summary xml:lang="en">' "$work/root/usr/share/metainfo/$app.metainfo.xml" || { echo "no English summary"; failed=1; }

lintian --fail-on error "$package" 2>/dev/null || { echo "lintian found errors"; failed=1; }
exit $failed
