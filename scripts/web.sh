#!/usr/bin/env bash
# The game in a web browser: sets up (packages, the desktop build and its
# data), builds the page into build-web/site/ and serves that folder on
# 127.0.0.1.
# Usage: scripts/web.sh [--port N] [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
serve=1
while (($#)); do
  case "$1" in
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ && "$2" -ge 1 && "$2" -le 65535 ]] || {
        echo "web.sh: --port needs a number from 1 to 65535" >&2
        exit 2
      }
      port=$2
      shift 2
      ;;
    --build-only)
      serve=0
      shift
      ;;
    -h | --help)
      echo "usage: scripts/web.sh [--port N] [--build-only]"
      exit 0
      ;;
    *)
      echo "web.sh: unknown option '$1' (try --help)" >&2
      exit 2
      ;;
  esac
done

# The desktop build paints and synthesises the data the page downloads.
scripts/setup.sh --for play --for web build
scripts/web-build.sh build-web

if ((!serve)); then
  echo "web.sh: the page is in build-web/site/ (serve that folder with any web server)"
  exit 0
fi
echo "web.sh: serving build-web/site/ at http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
