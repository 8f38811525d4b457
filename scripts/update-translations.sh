#!/usr/bin/env bash
# Updates the Chinese translation source from the code and forms of app/, panels/, programs/ and
# drawing/, plus the texts the program reads from files (res/translator/filetexts.cpp).
# New texts arrive unfinished: translate them in res/translator/tool_zh_cn.ts (or with
# Qt Linguist) and mark them finished. The build only compiles the .ts; it never rewrites it.
#   scripts/update-translations.sh            updates res/translator/tool_zh_cn.ts
#   scripts/update-translations.sh FILE.ts    updates FILE.ts instead (the check uses a copy)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ts="${1:-$root/res/translator/tool_zh_cn.ts}"
lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
  for candidate in /usr/lib/qt5/bin/lupdate "$(command -v lupdate || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then lupdate="$candidate"; break; fi
  done
fi
if [ -z "$lupdate" ]; then
  echo "lupdate not found (Debian: qttools5-dev-tools)" >&2
  exit 2
fi
cd "$root"
sources=()
for dir in app panels programs drawing; do
  [ -d "$dir" ] && sources+=("$dir")
done
sources+=(res/translator/filetexts.cpp)
"$lupdate" -silent -locations none -extensions cpp,h,ui -recursive "${sources[@]}" -ts "$ts"
