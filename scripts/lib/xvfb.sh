# shellcheck shell=bash
# Sourced by the scripts that run programs on an X display of their own: an
# Xvfb that picks a free display number itself.

xvfb_pid=''

# Starts an Xvfb with one screen of SIZE (WIDTHxHEIGHTxDEPTH), its display
# number and log in the folder DIR, and exports DISPLAY for it; false, with
# its log on stderr, when it did not start within ten seconds.
start_xvfb() {
    local dir=$1 size=$2 tenths
    Xvfb -displayfd 1 -screen 0 "$size" -nolisten tcp >"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    for ((tenths = 0; tenths < 100; ++tenths)); do
        if [[ -s $dir/display ]]; then
            DISPLAY=:$(head -n1 "$dir/display")
            export DISPLAY
            return 0
        fi
        sleep 0.1
    done
    cat "$dir/xvfb.log" >&2
    return 1
}

# Stops the Xvfb, if one runs, and waits for it.
stop_xvfb() {
    [[ -n $xvfb_pid ]] || return 0
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=''
}
