#!/usr/bin/env bash
# The function-length check over a small tree of its own: a function of 101
# lines (signature to closing brace) is reported with its file, line and
# length, one of 100 is not, nor a long namespace, class or table; an
# allowed function passes, and an allowed one no longer over the limit fails.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_function_length.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# body <n> <indent>: n statement lines, one nested block among them.
body() {
  local n=$1 pad=$2 i
  printf '%s    if(x)\n%s    {\n%s        x--;\n%s    }\n' "$pad" "$pad" "$pad" "$pad"
  for ((i = 4; i < n; i++)); do printf '%s    x += %d;\n' "$pad" "$i"; done
}
# put_function <file> <length> <signature line>...: appends to the file a function
# of that many lines, counted from its first signature line to its brace.
put_function() {
  local file=$tree/$1 length=$2
  shift 2
  mkdir -p "$(dirname "$file")"
  local sig=("$@") pad=${1%%[! ]*}
  printf '%s\n' "${sig[@]}" >>"$file"
  printf '%s{\n' "$pad" >>"$file"
  body $((length - ${#sig[@]} - 2)) "$pad" >>"$file"
  printf '%s}\n\n' "$pad" >>"$file"
}
lines() {
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$@" >>"$tree/$file"
}

# Not functions, however long: a namespace, a class, a table.
file=engine/SourceCode/Classes/Long/Long.h
lines "namespace quill" "{" "class Long" "{" "public:"
for ((i = 0; i < 120; i++)); do lines "    int mField$i;"; done
lines "};" "}"
file=engine/SourceCode/Classes/Long/Table.cpp
lines "static const int kTable[] =" "{"
for ((i = 0; i < 120; i++)); do lines "    $i,"; done
lines "};"

# Each kind of function at 100 lines (passes) beside the same at 101 (reported).
while IFS='|' read -r file length first sig; do
  [ -n "$file" ] || continue
  IFS='^' read -r -a more <<<"$sig"
  put_function "$file" "$length" "$first" "${more[@]}"
done <<'TABLE'
engine/SourceCode/Classes/Long/Long.cpp|100|void Long::Fits(int x)|
engine/SourceCode/Classes/Long/Long.cpp|101|void Long::Over(int x)|
engine/SourceCode/Classes/Long/Long.cpp|101|int Long::Wrapped(int x,|                  int y)
engine/SourceCode/Classes/Long/Long.cpp|101|Long::Long()|    : mField0(0),^      mField1(1)
engine/SourceCode/Classes/Long/Long.cpp|101|__attribute__((noinline)) static int Helper(int x)|
engine/SourceCode/Classes/Long/Inline.h|100|    int Fits(int x)|
engine/SourceCode/Classes/Long/Inline.h|101|    int Over(int x)|
engine/SourceCode/Classes/Long/Steps.inc|101|static void Step(int x)|
engine/Platform/SDL/Window.cpp|101|bool Window::Open(int x)|
TABLE

run() { "$check" "$tree" 2>&1 | grep ': fold it into named steps$' | sort || true; }
expect() {
  local got want
  got=$(run)
  want=$(printf '%s\n' "$1" | sed '/^$/d' | sort)
  if [ "$got" != "$want" ]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got"
    exit 1
  fi
}
reports="engine/SourceCode/Classes/Long/Long.cpp:102: Long::Over is 101 lines, over 100: fold it into named steps
engine/SourceCode/Classes/Long/Long.cpp:204: Long::Wrapped is 101 lines, over 100: fold it into named steps
engine/SourceCode/Classes/Long/Long.cpp:306: Long::Long is 101 lines, over 100: fold it into named steps
engine/SourceCode/Classes/Long/Long.cpp:408: Helper is 101 lines, over 100: fold it into named steps
engine/SourceCode/Classes/Long/Inline.h:102: Over is 101 lines, over 100: fold it into named steps
engine/SourceCode/Classes/Long/Steps.inc:1: Step is 101 lines, over 100: fold it into named steps
engine/Platform/SDL/Window.cpp:1: Window::Open is 101 lines, over 100: fold it into named steps"
expect "$reports"

# The real tree's allowed functions are not in this one: each is reported as
# no longer needed, and the run fails.
allowed=$(sed -n "/^ALLOWED=/,/^LIST$/p" "$check" | sed '1d;$d')
count=$(printf '%s\n' "$allowed" | grep -c .)
if out=$("$check" "$tree" 2>&1) || [ "$(echo "$out" | grep -c '^allowed long function no longer over 100 lines, remove it: ')" != "$count" ]; then
  printf 'a tree without the allowed functions did not report each as unused:\n%s\n' "$out"
  exit 1
fi

# One allowed function at 101 lines passes unreported and is in use; at 100
# lines its entry is reported as no longer needed.
first=$(printf '%s\n' "$allowed" | head -n 1)
path=${first%%|*}
name=${first#*|}
put_function "$path" 101 "void $name()"
expect "$reports"
out=$("$check" "$tree" 2>&1 || true)
if echo "$out" | grep -q "remove it: $path $name\$"; then
  echo "an allowed function over the limit was reported as unused"
  exit 1
fi
rm "$tree/$path"
put_function "$path" 100 "void $name()"
out=$("$check" "$tree" 2>&1 || true)
if ! echo "$out" | grep -q "^allowed long function no longer over 100 lines, remove it: $path $name\$"; then
  echo "an allowed function back under the limit was not reported as unused"
  exit 1
fi
echo "function length check: each function over 100 lines reported, 100 passed, unused exceptions fail"
