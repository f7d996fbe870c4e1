# Shared by the stand-in tools: where they keep their records, and how a call is recorded.
# Sourced, not run.

# The stand-ins use the system's tools whatever PATH the caller gave them.
PATH=/usr/local/bin:/usr/bin:/bin
export PATH

standin_dir=${VELTARO_STANDIN_DIR:-${TMPDIR:-/tmp}/veltaro-standin}
[ -d "$standin_dir" ] || mkdir -p "$standin_dir" || exit 3

# The program asks `sc` for the tunnel's state every few seconds while connected: the common
# calls run on the shell's own builtins, without starting another program.
standin_tab=$(printf '\t')
standin_newline='
'

# Prints its arguments on one line, separated by tabs, with backslash, tab and line break inside
# an argument written as \\, \t and \n: so every byte sequence stays one field of one line.
# Bytes, not characters, whatever the locale.
standin_escape() {
    case "$*" in
        *\\* | *"$standin_tab"* | *"$standin_newline"*) ;;
        *)
            # Nothing to escape: the arguments as they are, joined by tabs.
            standin_ifs=$IFS
            IFS=$standin_tab
            printf '%s\n' "$*"
            IFS=$standin_ifs
            return
            ;;
    esac
    LC_ALL=C awk '
        function escaped(text,    out, i, c) {
            out = ""
            for (i = 1; i <= length(text); i++) {
                c = substr(text, i, 1)
                if (c == "\\") c = "\\\\"
                else if (c == "\t") c = "\\t"
                else if (c == "\n") c = "\\n"
                out = out c
            }
            return out
        }
        BEGIN {
            line = ""
            for (i = 1; i < ARGC; i++) line = line (i > 1 ? "\t" : "") escaped(ARGV[i])
            print line
        }' "$@"
}

# Appends one line to calls.log: the tool's name and each argument, escaped as above.
standin_record() {
    standin_escape "$@" >>"$standin_dir/calls.log"
}

# The exit code asked for by the file $1 in the records folder, else by the value $2; empty
# when neither asks for one.
standin_exit_code() {
    code=""
    if [ -f "$standin_dir/$1" ]; then
        code=$(tr -d ' \t\r\n' <"$standin_dir/$1")
    elif [ -n "${2:-}" ]; then
        code=$2
    fi
    case $code in
        '' | *[!0-9]*) echo "" ;;
        *) echo "$code" ;;
    esac
}

# Ends the tool as a refused call, when standin_exit_code $1 $2 asks for an exit code other
# than 0; otherwise returns.
standin_fail_if_told() {
    code=$(standin_exit_code "$1" "${2:-}")
    if [ -n "$code" ] && [ "$code" -ne 0 ]; then
        echo "Error: Access is denied. (stand-in told to fail with $code)" >&2
        exit "$code"
    fi
}

# The installed file holds one escaped name a line; a name is compared whole, as one line.
standin_is_installed() {
    [ -f "$standin_dir/installed" ] || return 1
    standin_wanted=$(standin_escape "$1")
    while IFS= read -r standin_line || [ -n "$standin_line" ]; do
        [ "$standin_line" = "$standin_wanted" ] && return 0
    done <"$standin_dir/installed"
    return 1
}

standin_mark_installed() {
    standin_is_installed "$1" || standin_escape "$1" >>"$standin_dir/installed"
}

standin_unmark_installed() {
    LC_ALL=C grep -vxF -- "$(standin_escape "$1")" "$standin_dir/installed" >"$standin_dir/installed.next"
    mv -- "$standin_dir/installed.next" "$standin_dir/installed"
}
