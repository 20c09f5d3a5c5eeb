# Sourced by the page's benchmarks: the built site and the browser test's npm folder (where
# puppeteer-core is installed), the benchmark scripts copied beside it, and a figures file removed
# on exit. Sets root, site, npm and figures.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="$root/build-web/site"
npm="$root/build-web/npm"
[[ -f "$site/index.html" && -d "$npm/node_modules/puppeteer-core" ]] ||
    { echo "build and test the page first (scripts/web --test)" >&2; exit 1; }
cp "$root"/bench/web_*.mjs "$npm/"
figures="$(mktemp)"
trap 'rm -f "$figures"' EXIT
