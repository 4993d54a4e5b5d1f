#!/usr/bin/env bash
# A man page made from a program's --help text, so the two never disagree.
# Usage: help_to_man.sh PROGRAM NAME SUMMARY VERSION > page.1
set -euo pipefail
program=$1 name=$2 summary=$3 version=$4
help=$("$program" --help)
upper=$(echo "$name" | tr '[:lower:]' '[:upper:]')
cat <<PAGE
.TH $upper 1 "" "Tidemarl $version" "User Commands"
.SH NAME
$name \\- $summary
.SH SYNOPSIS
.B $name
[\\fIOPTION\\fR]...
.SH DESCRIPTION
.nf
PAGE
# Backslashes, and lines that troff would take as requests, made literal.
printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
see_also=()
for other in tidemarl tidemarl-sim tidemarl-sweep; do
    [ "$other" = "$name" ] || see_also+=(".BR $other (1)")
done
printf '.fi\n.SH SEE ALSO\n'
(IFS=$'\n'; echo "${see_also[*]}") | sed '$!s/$/,/'

