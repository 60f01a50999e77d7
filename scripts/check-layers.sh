#!/usr/bin/env bash
# Checks the program's floors from its #include lines:
#   - an include points to the same floor's folder or down, never up, and a subsystem never
#     includes another subsystem;
#   - no include cycle between folders;
#   - the files of the widget-free libraries (listed by the build) include nothing outside those
#     libraries and no header of Qt Widgets or Qt PrintSupport.
# Usage: check-layers.sh ROOT [WIDGET_FREE_LIST [QT_HEADER_DIR ...]]
#        check-layers.sh --self-test     (a small tree with one wrong arrow of each kind)
set -euo pipefail

# folder, floor; the lowest first. Folders of one floor may not include each other.
floors=(
    platform/data 0
    platform/ui 1
    session 2
    services 3
    common 4
    nomenclatures 5
    partners 5
    articles 5
    couriers 5
    app 6
)

check() {
    local root=$1 list=${2:-}
    shift 2 || shift $#
    cd "$root"
    local edges out bad=0 loop
    edges=$(mktemp)
    out=$(
        {
            printf 'floor %s %s\n' "${floors[@]}"
            [ -n "$list" ] && sed 's/^/free /' "$list"
            for d in "$@"; do ls "$d" | sed 's/^/qt /'; done
            find . \( -path ./tests -o -path ./bench -o -path ./sql -o -path ./scripts -o -path './build*' \
                -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's@^\./@file @' | sort
        } | awk -v edges="$edges" '
        function unit(f,   i) { for (i = 1; i <= n; i++) if (index(f, fl[i] "/") == 1) return i; return 0 }
        function dir(f) { if (sub(/\/[^\/]*$/, "", f)) return f; return "." }
        function complain(s) { print s; bad = 1 }
        $1 == "floor" { n++; fl[n] = $2; lv[n] = $3; next }
        $1 == "free" { free[$2] = 1; next }
        $1 == "qt" { qt[$2] = 1; next }
        $1 == "file" { files[++m] = $2; have[$2] = 1; next }
        END {
            for (k = 1; k <= m; k++) {
                f = files[k]; uf = unit(f)
                if (!uf) { complain(f ": its folder has no floor"); continue }
                while ((getline line < f) > 0) {
                    if (line !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
                    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
                    if (substr(line, 1, 1) == "<") {
                        inc = substr(line, 2); sub(/>.*/, "", inc)
                        if (free[f] && (inc ~ /^Qt(Widgets|PrintSupport)\// || (inc in qt)))
                            complain(f ": widget-free file includes <" inc ">")
                        continue
                    }
                    inc = substr(line, 2); sub(/".*/, "", inc)
                    to = dir(f) "/" inc
                    if (!(to in have)) to = inc
                    if (!(to in have)) continue
                    if (free[f] && !free[to]) complain(f ": widget-free file includes " to ", which is not")
                    ut = unit(to)
                    if (!ut) continue
                    if (dir(f) != dir(to)) print dir(f), dir(to) > edges
                    if (fl[uf] == fl[ut]) continue
                    if (lv[ut] > lv[uf]) complain(f ": includes " to " from a higher floor (" fl[ut] " above " fl[uf] ")")
                    else if (lv[ut] == lv[uf]) complain(f ": includes " to " of " fl[ut] ", a folder of the same floor")
                }
                close(f)
            }
            print "files " m
            exit bad
        }'
    ) || bad=1
    echo "$out" | grep -v '^files ' || true
    if ! loop=$(sort -u "$edges" | tsort 2>&1 >/dev/null); then
        echo "include cycle between folders:"
        echo "$loop" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' | sed 's/^/    /'
        bad=1
    fi
    if [ $bad = 0 ]; then
        echo "layers: $(echo "$out" | sed -n 's/^files //p') files, $(sort -u "$edges" | wc -l) folder arrows, all pointing down"
    fi
    rm -f "$edges"
    return $bad
}

self_test() {
    local t
    t=$(mktemp -d)
    mkdir -p "$t"/{platform/data,platform/ui,session,partners,articles,common/a,common/b,app}
    echo '#include "platform/ui/Grid.h"' >"$t/platform/data/Dataset.h"           # up
    echo '#include <QWidget>' >"$t/platform/ui/Grid.h"
    printf '#include "platform/data/Dataset.h"\n#include <QtWidgets/QLabel>\n' >"$t/session/Session.h" # widget
    echo '#include "articles/Article.h"' >"$t/partners/Partner.h"                # sideways
    echo '#include "session/Session.h"' >"$t/articles/Article.h"
    echo '#include "common/b/B.h"' >"$t/common/a/A.h"                            # cycle
    echo '#include "common/a/A.h"' >"$t/common/b/B.h"
    echo '#include "partners/Partner.h"' >"$t/app/Main.cpp"
    mkdir -p "$t/stray" && touch "$t/stray/X.cpp"                                # no floor
    printf 'platform/data/Dataset.h\nsession/Session.h\n' >"$t/free.txt"
    local out
    out=$( (check "$t" "$t/free.txt") ) && { echo "self-test: the check passed a wrong tree"; return 1; }
    local want=(
        "platform/data/Dataset.h: includes platform/ui/Grid.h from a higher floor"
        "platform/data/Dataset.h: widget-free file includes platform/ui/Grid.h"
        "session/Session.h: widget-free file includes <QtWidgets/QLabel>"
        "partners/Partner.h: includes articles/Article.h of articles, a folder of the same floor"
        "include cycle between folders"
        "stray/X.cpp: its folder has no floor"
    ) w ok=0
    for w in "${want[@]}"; do
        grep -qF "$w" <<<"$out" || { echo "self-test: not reported: $w"; ok=1; }
    done
    if grep -qF "app/Main.cpp" <<<"$out"; then echo "self-test: a downward arrow was reported"; ok=1; fi
    [ $ok = 0 ] && echo "self-test: every wrong arrow reported"
    [ $ok = 0 ] || { echo "$out"; }
    rm -rf "$t"
    return $ok
}

if [ "${1:-}" = --self-test ]; then self_test; else check "$@"; fi
