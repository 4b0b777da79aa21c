# Sourced by scripts: an nginx on 127.0.0.1 serving a private folder.
#
#   start_loopback_nginx     makes the folder, starts nginx on a free port;
#                            sets nginx_www (put files here first or after),
#                            nginx_port and nginx_pid
#   stop_loopback_nginx      stops it and removes the folder
#
# The server's files, configuration and logs live in a private folder
# (mktemp -d makes it 0700) that goes away with the server. One process
# without workers, so it never switches to another user that could not
# read the private folder.

nginx_work=""
nginx_pid=""
nginx_port=""
nginx_www=""

stop_loopback_nginx() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=""
  fi
  [ -n "$nginx_work" ] && rm -rf "$nginx_work"
  nginx_work=""
}

_write_loopback_nginx_config() {
  cat >"$nginx_work/nginx.conf" <<CONF
daemon off;
master_process off;
pid $nginx_work/nginx.pid;
error_log $nginx_work/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  default_type application/octet-stream;
  sendfile on;
  client_body_temp_path $nginx_work/temp/body;
  proxy_temp_path $nginx_work/temp/proxy;
  fastcgi_temp_path $nginx_work/temp/fastcgi;
  uwsgi_temp_path $nginx_work/temp/uwsgi;
  scgi_temp_path $nginx_work/temp/scgi;
  server {
    listen 127.0.0.1:$1;
    root $nginx_work/www;
    location = /.alive { return 204; }
  }
}
CONF
}

start_loopback_nginx() {
  nginx_work=$(mktemp -d)
  nginx_www=$nginx_work/www
  mkdir -p "$nginx_www" "$nginx_work/temp"
  local nginx candidate
  nginx=$(command -v nginx || echo /usr/sbin/nginx)
  # A port another program holds makes nginx exit at once: try another.
  nginx_port=""
  for _ in $(seq 1 20); do
    candidate=$((20000 + RANDOM % 40000))
    _write_loopback_nginx_config "$candidate"
    "$nginx" -p "$nginx_work" -e "$nginx_work/error.log" -c "$nginx_work/nginx.conf" 2>>"$nginx_work/error.log" &
    nginx_pid=$!
    for _ in $(seq 1 50); do
      if curl -fs -o /dev/null "http://127.0.0.1:$candidate/.alive"; then
        nginx_port=$candidate
        return 0
      fi
      kill -0 "$nginx_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=""
  done
  echo "nginx did not start on 127.0.0.1:" >&2
  cat "$nginx_work/error.log" >&2
  return 1
}
