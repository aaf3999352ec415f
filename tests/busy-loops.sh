# Busy loops beside a check that must hold while the processors are taken,
# for bash scripts to source: start_busy_loops N starts N, and they stop
# when the script ends (an EXIT trap; a script's own clean-up goes in
# after_busy_loops, which the trap runs after).
busy_loops=()
after_busy_loops() { :; }
stop_busy_loops() {
    for pid in "${busy_loops[@]}"; do kill "$pid" 2>/dev/null; done
    after_busy_loops
}
start_busy_loops() {
    trap stop_busy_loops EXIT
    for ((i = 0; i < $1; ++i)); do
        (while :; do :; done) &
        busy_loops+=($!)
    done
}
