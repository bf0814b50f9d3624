# Sourced by bench/measure_window.sh and bench/count_window.sh: the pattern files and
# the keys they type, so that the CPU times and the instruction counts are of the same
# work.

# A pattern file $work/run/NAME of solid cells, colour (c + r * K) % 15 + 1: two values
# of K give two files whose every cell's colour differs.
pattern() {
  awk -v k="$1" 'BEGIN {
    printf "16 "
    for (c = 0; c < 16; c++) for (r = 0; r < 16; r++) printf "%d 1 ", (c + r * k) % 15 + 1
  }' >"$work/run/$2"
}

# bench_keys ROWS OPS sets `keys`: cursor moves over the whole grid with an Enter at
# each end of a row, ROWS times two rows down the grid, then as many up again; and OPS
# each of `fills`, `loads`, `undos` and `turns` (all-fills and loads alternating between
# two colours and the two files a and b); `first_fill`, the all-fill typed before those
# are counted or timed: the first prompt of a run unpacks its glyphs, which the font
# unpacks a block at a time when first drawn, and that once is not every all-fill's.
bench_keys() {
  local rows=$1 ops=$2 direction i
  keys=()
  for direction in Down Up; do
    for _ in $(seq "$rows"); do
      for _ in $(seq 15); do keys+=(Right); done
      keys+=(Return "$direction")
      for _ in $(seq 15); do keys+=(Left); done
      keys+=(Return "$direction")
    done
  done
  first_fill=(4 f y)
  fills=() loads=() undos=() turns=()
  for i in $(seq "$ops"); do
    undos+=(ctrl+z) turns+=(F5)
    if ((i % 2)); then fills+=(5 f y) loads+=(l y a Return); else fills+=(3 f y) loads+=(l y b Return); fi
  done
}
