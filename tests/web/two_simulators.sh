# Sourced by the tests that run the desktop's simulator beside the one in
# node, from the repository's top, with the test's arguments:
#   [WEB_BUILD_DIR [DATA_DIR [DESKTOP_SIM]]]   (defaults: build-web, build/data, build/tessaril-sim)
# Sets web_dir, data_dir, desktop_sim, sim (node's) and work, a scratch
# directory removed on exit.
web_dir=${1:-build-web}
data_dir=${2:-build/data}
desktop_sim=${3:-build/tessaril-sim}
sim="$web_dir/tessaril-sim.js"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
