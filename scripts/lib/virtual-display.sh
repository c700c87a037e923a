# shellcheck shell=bash
# Sourced by the scripts that run the window on a virtual X server: the processes they start,
# stopped when they end, and the virtual display with its window manager.

# What the script starts, stopped when it ends, the last started first. A script with more to
# clean up calls stop_started from its own EXIT trap.
started=()
stop_started() {
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}

# Starts Xvfb on a free display and openbox on it, and exports DISPLAY.
start_virtual_display() {
  # Xvfb picks a free display itself and names it once it accepts clients.
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" &
  started+=($!)
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  DISPLAY=:$(cat "$display_file")
  export DISPLAY
  rm -f "$display_file"
  openbox &
  started+=($!)
  # The window manager is up before the window maps, so it frames and places the window.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# Prints the id of the program's main window once it is shown; nothing after 30 s.
wait_for_main_window() {
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^澄舟论坛源码分享$' 2>/dev/null | head -n 1) &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}
