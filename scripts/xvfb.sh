# Sourced by the scripts that need an X server of their own. The server picks a free display number
# itself (-displayfd), so scripts starting servers side by side never race for the same number.
# lr_start_xvfb <Xvfb arguments>: sets DISPLAY and lr_xvfb_pid, or returns 1.
lr_start_xvfb() {
  local number_file number=
  number_file=$(mktemp)
  Xvfb -displayfd 3 "$@" -nolisten tcp -ac 3>"$number_file" >/dev/null 2>&1 &
  lr_xvfb_pid=$!
  for _ in $(seq 200); do
    [ "$(wc -l <"$number_file")" -ge 1 ] && number=$(head -n 1 "$number_file") && break
    kill -0 "$lr_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$number
}
