#!/bin/sh
# The Windows kvmailctl under wine64, as one command: what kvmailctl's own
# tests run (KVMAILCTL_UNDER_TEST) to test the Windows build with them.
# KVMAIL_WINDOWS_KVMAILCTL names the .exe, WINEPREFIX the wine prefix.
# Wine's own remarks would land in kvmailctl's standard error, which the
# tests compare word for word: they stay out unless WINEDEBUG asks for them.
export WINEDEBUG="${WINEDEBUG:--all}"
exec "${KVMAIL_WINE:-/usr/lib/wine/wine64}" "$KVMAIL_WINDOWS_KVMAILCTL" "$@"
