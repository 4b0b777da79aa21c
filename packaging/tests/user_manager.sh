# A systemd user manager for a user of the test's own, the one a login
# starts. Where PID 1 is systemd, lingering asks it for one. In a container
# whose PID 1 is something else, the manager is started by hand as systemd
# itself would: in a cgroup given to the user, with what systemd makes at boot
# in /run/systemd (its sign that it booted the machine, without which a
# user manager refuses to run). Sourced by package_test.sh; needs root.
#
#   start_user_manager USER HOME   the user made with that home (outside /tmp,
#                                  which the service's sandbox replaces), its
#                                  manager running; fails when none can run here
#   as_user COMMAND...             COMMAND as the user, on its manager's bus
#   stop_user_manager              the manager, the user and its cgroups gone

manager_user=""
manager_home=""
manager_runtime=""
manager_pid=""
manager_log=$(mktemp)
manager_made=()
manager_cgroups=()

as_user() {
  runuser -u "$manager_user" -- env -i PATH=/usr/bin:/bin HOME="$manager_home" USER="$manager_user" \
    LOGNAME="$manager_user" XDG_RUNTIME_DIR="$manager_runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$manager_runtime/bus" "$@"
}

# The writable cgroup hierarchies this process is in, as "mount path" of
# its own group: the unified one and systemd's named one.
own_cgroups() {
  local line hierarchy path
  while IFS= read -r line; do
    hierarchy=${line#*:}
    hierarchy=${hierarchy%%:*}
    path=${line#*:*:}
    case "$hierarchy" in
      "") for mount in /sys/fs/cgroup /sys/fs/cgroup/unified; do
            [ "$(stat -fc %T "$mount" 2>/dev/null)" = cgroup2fs ] && echo "$mount${path%/}" && break
          done ;;
      name=systemd) [ -d /sys/fs/cgroup/systemd ] && echo "/sys/fs/cgroup/systemd${path%/}" ;;
    esac
  done </proc/self/cgroup
}

start_user_manager() {
  manager_user=$1
  manager_home=$2
  useradd --create-home --home-dir "$manager_home" --shell /bin/bash "$manager_user" || return 1
  local uid
  uid=$(id -u "$manager_user")
  manager_runtime=/run/user/$uid
  if [ "$(cat /proc/1/comm)" = systemd ]; then
    loginctl enable-linger "$manager_user" || return 1
  else
    mkdir -p -m 700 "$manager_runtime" && chown "$manager_user:" "$manager_runtime" || return 1
    # What systemd makes at boot: its sign, and the empty folder a
    # service's sandbox mounts its root on.
    local made
    for made in /run/systemd/system /run/systemd/unit-root; do
      [ -d "$made" ] || { mkdir -p -m 0700 "$made" && manager_made+=("$made"); }
    done
    local group
    for group in $(own_cgroups); do
      mkdir "$group/harvel-test-$uid" 2>/dev/null && chown -R "$manager_user" "$group/harvel-test-$uid" ||
        { echo "user manager: cannot give $manager_user a cgroup under $group" >&2; return 1; }
      manager_cgroups+=("$group/harvel-test-$uid")
    done
    [ "${#manager_cgroups[@]}" -gt 0 ] || { echo "user manager: no cgroup hierarchy to give" >&2; return 1; }
    (
      for group in "${manager_cgroups[@]}"; do echo "$BASHPID" >"$group/cgroup.procs"; done
      exec runuser -u "$manager_user" -- env -i PATH=/usr/bin:/bin HOME="$manager_home" USER="$manager_user" \
        XDG_RUNTIME_DIR="$manager_runtime" /lib/systemd/systemd --user
    ) >"$manager_log" 2>&1 &
    manager_pid=$!
  fi
  local state
  for _ in $(seq 1 200); do
    state=$(as_user systemctl --user is-system-running 2>/dev/null || true)
    [ "$state" = running ] || [ "$state" = degraded ] && return 0
    sleep 0.1
  done
  echo "user manager: not running after 20 s ($state)" >&2
  cat "$manager_log" >&2 2>/dev/null
  return 1
}

stop_user_manager() {
  [ -n "$manager_user" ] || return 0
  if [ -n "$manager_pid" ]; then
    kill -TERM "$manager_pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$manager_pid" 2>/dev/null || break; sleep 0.1; done
  else
    loginctl disable-linger "$manager_user" 2>/dev/null
  fi
  pkill -KILL -u "$manager_user" 2>/dev/null
  sleep 0.2
  local group
  for group in "${manager_cgroups[@]}"; do
    find "$group" -depth -type d -exec rmdir {} \; 2>/dev/null
  done
  local made
  for made in "${manager_made[@]}"; do rmdir "$made"; done
  manager_made=()
  rm -rf "$manager_runtime"
  userdel -r "$manager_user" 2>/dev/null
  rm -f "$manager_log"
  manager_user=""
}
