#!/usr/bin/env bash
# Game code and the platform interfaces must not reach the libraries behind the engine.
root=${1:-.}
cd "$root" || exit 2
bad=$(grep -rnE '#include\s*[<"](SDL|box2d/|sqlite3|librsvg|cairo|nlohmann/)' \
        platform game 2>/dev/null)
bad+=$(grep -rnE '#include\s*"(engine|backends)/' platform game 2>/dev/null)
if [ -n "$bad" ]; then
  echo "Layering broken: these includes reach past platform/:"
  echo "$bad"
  exit 1
fi
echo "layering ok"
