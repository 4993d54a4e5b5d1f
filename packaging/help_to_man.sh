#!/usr/bin/env bash
# A man page made from a program's --help text, so the two never disagree.
# The usage lines become the synopsis, each option an indented paragraph,
# and the rest filled text, so the page fits any terminal's width.
# Usage: help_to_man.sh PROGRAM NAME SUMMARY VERSION > page.1
set -euo pipefail
program=$1 name=$2 summary=$3 version=$4
# argparse wraps its help to the terminal's width; the page fills it anew.
help=$(COLUMNS=80 "$program" --help)
upper=$(echo "$name" | tr '[:lower:]' '[:upper:]')
cat <<PAGE
.TH $upper 1 "" "Tidemarl $version" "User Commands"
.nh
.ad l
.SH NAME
$name \\- $summary
PAGE
# Backslashes, and lines that troff would take as requests, made literal;
# the dashes of options are minus signs, so that they can be copied.
printf '%s\n' "$help" | sed -e 's/\\/\\e/g' | awk '
    function literal(text) { return text ~ /^[.\047]/ ? "\\&" text : text }
    function option(text) { gsub(/-/, "\\-", text); return text }
    NR == 1 && sub(/^[Uu]sage: */, "") { print ".SH SYNOPSIS"; print literal($0); usage = 1; next }
    usage && /^ +[^ ]/ { sub(/^ +/, ""); print literal($0); next }
    usage { usage = 0; print ".SH DESCRIPTION"; if (/^[ \t]*$/) next }
    NR == 1 { print ".SH DESCRIPTION" }
    /^[ \t]*$/ { print ".PP"; item = 0; next }
    /^ +-/ {
        line = $0
        sub(/^ +/, "", line)
        split_at = match(line, /  +/)
        print ".TP"
        if (split_at) {
            print ".B " option(substr(line, 1, split_at - 1))
            text = substr(line, split_at)
            sub(/^ +/, "", text)
            print literal(text)
        } else {
            print ".B " option(line)
        }
        item = 1
        next
    }
    /^      +[^ ]/ && item { sub(/^ +/, ""); print literal($0); next }
    {
        if (item) { print ".PP"; item = 0 }
        sub(/^ +/, "")
        print literal($0)
    }
'
see_also=()
for other in tidemarl tidemarl-sim tidemarl-sweep; do
    [ "$other" = "$name" ] || see_also+=(".BR $other (1)")
done
printf '.SH SEE ALSO\n'
(IFS=$'\n'; echo "${see_also[*]}") | sed '$!s/$/,/'
