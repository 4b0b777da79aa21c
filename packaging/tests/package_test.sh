#!/usr/bin/env bash
# The Debian package as a user meets it: made, checked by lintian, installed
# with apt on this machine, used, and removed again. Needs root (it installs
# the package system-wide) and a machine where installing it is fine, as
# CI's fresh one is. Usage: packaging/tests/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

fail() {
  echo "package test: $*" >&2
  exit 1
}
say() { echo "package test: $*"; }

# A wait's bound is what an idle machine needs times the python tests'
# PATIENCE (testing/python/checks.py): within SECONDS COMMAND... runs the
# command every 0.1 s until it succeeds or the bound has passed.
patience=$(PYTHONPATH=testing/python python3 -c 'from checks import PATIENCE; print(PATIENCE)' 2>/dev/null || echo 1)
within() {
  local tries
  tries=$(awk -v s="$1" -v p="$patience" 'BEGIN { print int(s * p * 10) }')
  shift
  for _ in $(seq 1 "$tries"); do "$@" && return 0; sleep 0.1; done
  "$@"
}

[ "$(id -u)" = 0 ] || fail "needs root: it installs the package with apt"

made=$(scripts/package)
echo "$made"
package=$(head -1 <<<"$made")
[ -f "$package" ] || fail "scripts/package printed no package"

say "lintian"
lintian --fail-on error --tag-display-limit 0 "$package" || fail "lintian reports errors"

# The outside programs Harvel runs are recommended, gallery-dl suggested:
# a user installing the package with apt gets them.
say "the package's relations"
fields=$(dpkg-deb -f "$package" Recommends Suggests)
grep -qx "Recommends: yt-dlp, ffmpeg, 7zip" <<<"$fields" || fail "the package does not recommend yt-dlp, ffmpeg and 7zip: $fields"
grep -qx "Suggests: gallery-dl" <<<"$fields" || fail "the package does not suggest gallery-dl: $fields"

# Only the install rules' files: nothing from the build tree, no test
# program, no benchmark.
say "the package's files"
while read -r path; do
  case "$path" in
    ./usr/bin/harvel | ./usr/bin/harvel-console | ./usr/bin/harvel-cli | ./usr/bin/harvel-mcp | ./usr/bin/harvel-nmhost | ./usr/bin/harvel-pac) ;;
    ./usr/share/applications/harvel.desktop | ./usr/lib/systemd/user/harvel.service) ;;
    ./usr/share/icons/hicolor/*/apps/harvel.png) ;;
    ./usr/share/doc/harvel/copyright | ./usr/share/doc/harvel/changelog.gz) ;;
    # The guides and credits that Help opens, made from docs/, with the
    # windows' pictures they show.
    ./usr/share/doc/harvel/*.html | ./usr/share/doc/harvel/fa/*.html | ./usr/share/doc/harvel/images/*.png) ;;
    */) ;;
    *) fail "a file the package should not hold: $path" ;;
  esac
done < <(dpkg-deb -c "$package" | awk '{print $6}')

# The symbols package holds the programs' debug files by build ID only,
# harvel's among them.
say "the symbols package"
symbols=$(sed -n 3p <<<"$made")
[ -f "$symbols" ] || fail "scripts/package printed no symbols package"
entry='^\.build-id/([0-9a-f]{2}/([0-9a-f]+\.debug)?)?$'
stray=$(bsdtar -tf "$symbols" | grep -Ev "$entry" | head -1 || true)
[ -z "$stray" ] || fail "a file the symbols package should not hold: $stray"
program=$(mktemp)
dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/bin/harvel > "$program"
id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
rm -f "$program"
bsdtar -tf "$symbols" | grep -qx "\.build-id/${id:0:2}/${id:2}\.debug" || fail "the symbols package lacks harvel's debug file"

work=$(mktemp -d)
server_started=""
installed=""
headless=""
window=""
display_server=""
cleanup() {
  [ -n "$headless" ] && kill -KILL "$headless" 2>/dev/null
  [ -n "$window" ] && pkill -KILL -f -- "--parent $window" 2>/dev/null
  [ -n "$window" ] && kill -KILL "$window" 2>/dev/null
  [ -n "$display_server" ] && kill -TERM "$display_server" 2>/dev/null
  [ -n "$server_started" ] && stop_loopback_nginx
  stop_user_manager
  # A failed run leaves no package behind on the machine.
  [ -n "$installed" ] && dpkg -r harvel-dbgsym >/dev/null 2>&1
  [ -n "$installed" ] && apt-get remove -y harvel >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

say "apt install $package"
apt-get install -y --no-install-recommends "$package" >"$work/apt-install.log" 2>&1 ||
  { cat "$work/apt-install.log" >&2; fail "apt could not install the package"; }
installed=yes
dpkg -L harvel >"$work/installed"
command -v harvel-cli >/dev/null || fail "harvel-cli is not on the PATH"

desktop-file-validate /usr/share/applications/harvel.desktop || fail "the desktop entry does not validate"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify --man=no /usr/lib/systemd/user/harvel.service ||
  fail "the user service does not verify"
# The service's sandbox, as systemd rates it (0 safe to 10 unsafe).
exposure=$(XDG_RUNTIME_DIR=$work/runtime systemd-analyze security --offline=true --user --threshold=50 \
  /usr/lib/systemd/user/harvel.service 2>&1) || { printf '%s\n' "$exposure" >&2; fail "the user service rates above 5.0"; }
say "$(printf '%s\n' "$exposure" | sed -n 's/^.*Overall exposure level for harvel.service: //p')"

# As a user would: a home of its own, the data folder the installed copy
# picks (never a portable one), a download from the loopback nginx.
export HOME=$work/home
mkdir -p "$HOME"
unset QRV_DATA_DIR XDG_DATA_HOME
. scripts/lib/loopback_nginx.sh
start_loopback_nginx
server_started=yes
head -c $((8 * 1024 * 1024)) /dev/urandom >"$nginx_www/sample.bin"
mkdir "$work/downloads"
say "harvel-cli get"
harvel-cli get "http://127.0.0.1:$nginx_port/sample.bin" -o "$work/downloads" >/dev/null
cmp "$nginx_www/sample.bin" "$work/downloads/sample.bin" || fail "the downloaded file differs from the served one"

data=$HOME/.local/share/harvel
head -c $((4 * 1024 * 1024)) /dev/urandom >"$nginx_www/served.bin"
# Whether FOLDER/FILE comes to hold the served FILE within 30 s.
landed() {
  for _ in $(seq 1 300); do cmp -s "$nginx_www/$1" "$2/$1" && return 0; sleep 0.1; done
  return 1
}
# The user service under a real user manager, for a user whose desktop
# names its download folder in French and who keeps archives in a folder
# of their own under the home: both downloads land where the user put them.
service_through_user_manager() {
  local home=$manager_home
  mkdir -p "$home/.config" "$home/Téléchargements" "$home/.local/share/harvel"
  echo 'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"' >"$home/.config/user-dirs.dirs"
  printf '{"version": 2, "next_id": 1, "items": [], "settings": {"category_dirs": [["Compressed", "%s"]]}}\n' \
    "$home/Archives" >"$home/.local/share/harvel/downloads.json"
  chown -R "$manager_user:" "$home"
  as_user systemctl --user start harvel || fail "the user manager did not start the service"
  for _ in $(seq 1 100); do [ -f "$home/.local/share/harvel/ipc.json" ] && break; sleep 0.1; done
  as_user harvel-cli api on >/dev/null && as_user harvel-cli status >/dev/null ||
    { as_user systemctl --user status harvel >&2; fail "harvel-cli status had no answer from the service"; }
  cp "$nginx_www/served.bin" "$nginx_www/served.zip"
  local file folder
  for file in "served.bin:$home/Téléchargements" "served.zip:$home/Archives"; do
    folder=${file#*:}
    file=${file%%:*}
    as_user harvel -n -d "http://127.0.0.1:$nginx_port/$file" || fail "the service refused $file"
    landed "$file" "$folder" ||
      { as_user systemctl --user status harvel >&2; fail "the service did not download $file into $folder"; }
    say "the service downloaded $file into ${folder#"$home"/}"
  done
  # The sandbox as the running manager applies it (0 safe to 10 unsafe).
  exposure=$(as_user systemd-analyze security --user --threshold=50 harvel.service 2>&1) ||
    { printf '%s\n' "$exposure" >&2; fail "the running user service rates above 5.0"; }
  say "running: $(printf '%s\n' "$exposure" | sed -n 's/^.*Overall exposure level for harvel.service: //p')"
  as_user systemctl --user stop harvel
  [ "$(as_user systemctl --user show -p ExecMainStatus --value harvel)" = 0 ] || fail "the service did not end with 0"
  [ -f "$home/.local/share/harvel/downloads.json" ] || fail "the service kept no list in its data folder"
}

# Where no user manager can run: the service's own command line.
service_by_its_command_line() {
  command=$(sed -n 's/^ExecStart=//p' /usr/lib/systemd/user/harvel.service)
  $command >"$work/headless.log" 2>&1 &
  headless=$!
  for _ in $(seq 1 100); do [ -f "$data/ipc.json" ] && break; sleep 0.1; done
  harvel-cli api on >/dev/null && harvel-cli status >/dev/null ||
    { cat "$work/headless.log" >&2; fail "harvel-cli status had no answer"; }
  mkdir -p "$HOME/Downloads"
  harvel -n -d "http://127.0.0.1:$nginx_port/served.bin" || fail "the service refused a download"
  landed served.bin "$HOME/Downloads" || fail "the service did not download served.bin into $HOME/Downloads"
  kill -TERM "$headless"
  status=0
  wait "$headless" || status=$?
  headless=""
  [ "$status" = 0 ] || { cat "$work/headless.log" >&2; fail "harvel --headless ended with $status after SIGTERM"; }
  [ -f "$data/downloads.json" ] || fail "the installed copy kept no list in $data"
}

say "harvel --headless as a user service"
. packaging/tests/user_manager.sh
if start_user_manager harvel-service-test /home/harvel-service-test; then
  service_through_user_manager
  stop_user_manager
else
  say "no user manager can run on this machine: the service's command line instead"
  stop_user_manager
  service_by_its_command_line
fi

# The crash chain on the package's optimised program, as a user with the
# -dbgsym package meets it: the window on a display of its own, a SIGSEGV,
# and the report its crash monitor writes names the crashed frames.
say "a crash of the installed harvel"
dpkg -i "$(ls build/package/harvel-dbgsym_*_amd64.ddeb)" >"$work/dbgsym-install.log" 2>&1 ||
  { cat "$work/dbgsym-install.log" >&2; fail "the -dbgsym package did not install"; }
# Xvfb picks a free display and prints its number.
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
display_server=$!
for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# The data folder's log has the earlier runs' lines: this run's link is
# the next "crash reports on".
linked_before=$(grep -c 'crash reports on' "$data/logs/qrv.log" 2>/dev/null || true)
crash_linked() {
  local linked
  linked=$(grep -c 'crash reports on' "$data/logs/qrv.log" 2>/dev/null || true)
  [ "${linked:-0}" -gt "${linked_before:-0}" ]
}
DISPLAY=:$(head -1 "$work/display") harvel >"$work/window.log" 2>&1 &
window=$!
for _ in $(seq 1 300); do pgrep -f -- "--crash-monitor .* --parent $window\$" >/dev/null && break; sleep 0.1; done
pgrep -f -- "--crash-monitor .* --parent $window\$" >/dev/null ||
  { cat "$work/window.log" >&2; fail "the window started no crash monitor"; }
# The crash handler is set once the monitor has taken the link.
within 30 crash_linked ||
  { cat "$work/window.log" >&2; fail "the window did not link its crash monitor"; }
kill -SEGV "$window"
wait "$window" 2>/dev/null || true
window_pid=$window
window=""
report=""
for _ in $(seq 1 1200); do
  report=$(ls "$data"/crashes/*-crash.txt 2>/dev/null | head -1 || true)
  [ -n "$report" ] && grep -q '^-- System details --' "$report" && break
  sleep 0.1
done
pkill -KILL -f -- "--parent $window_pid\$" 2>/dev/null || true
kill -TERM "$display_server" 2>/dev/null || true
display_server=""
[ -n "$report" ] && grep -q '^-- System details --' "$report" ||
  { cat "$data/logs/monitor.log" >&2 2>/dev/null; fail "the crash monitor wrote no whole report"; }
[ -f "${report%.txt}.dmp" ] || fail "the crash left no dump beside its report"
crashed=$(sed -n '/^-- Thread that crashed/,/^$/p' "$report")
grep -q '^SIGSEGV (SI_USER)' "$report" || fail "the report does not name the signal: $(head -20 "$report")"
grep -Eq '^ +[0-9]+: main$' <<<"$crashed" && grep -q 'harvel::' <<<"$crashed" ||
  fail "the crashed thread's frames are not named: $crashed"
say "$(grep '^Signature: ' "$report")"

say "apt remove harvel"
dpkg -r harvel-dbgsym >"$work/dbgsym-remove.log" 2>&1 ||
  { cat "$work/dbgsym-remove.log" >&2; fail "dpkg could not remove the -dbgsym package"; }
apt-get remove -y harvel >"$work/apt-remove.log" 2>&1 ||
  { cat "$work/apt-remove.log" >&2; fail "apt could not remove the package"; }
installed=""
while read -r path; do
  [ -d "$path" ] && continue
  [ -e "$path" ] && fail "left behind after removal: $path"
done <"$work/installed"
# The window was ended before it saved a list: its crash report stands for
# what the user keeps there.
[ -f "$report" ] && [ -f "$data/logs/qrv.log" ] || fail "the removal touched the user's data folder"
say "passed"
