#!/bin/sh
# Runs COMMAND with its standard error joined to its output, then prints "exit status N".
#   with_status.sh COMMAND [ARG...]
"$@" 2>&1
echo "exit status $?"
