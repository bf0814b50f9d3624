# Sourced by .ci/run and scripts/hardening.sh:
#   lap NAME   prints "ci: NAME: N s", the wall time since the last lap (or the start)
lap_start=$SECONDS
lap() {
  echo "ci: $1: $((SECONDS - lap_start)) s"
  lap_start=$SECONDS
}
